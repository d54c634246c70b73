// `cmake --install` into a private prefix: every file in its place, icons of
// the size their theme directory promises, man pages that render, programs
// that run from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include <unistd.h>

#include "layout.h"
#include "tavrok_version.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace tavrok::test {
namespace {

namespace fs = std::filesystem;

// Every path in these tests is joined to this install prefix, which is fixed when the tests are
// built.
const fs::path PREFIX = TAVROK_TEST_PREFIX;

struct PngSize {
    std::uint32_t width;
    std::uint32_t height;
};

// Width and height from the PNG header, or none when the file is no PNG.
std::optional<PngSize> png_size(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    // A file shorter than 24 bytes (signature, chunk length, chunk type, width and height) is
    // reported as no PNG.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head.begin())) return std::nullopt;
    // Bytes 8 to 11 hold the first chunk's length, and that chunk must be IHDR, whose type sits at
    // bytes 12 to 15.
    if (std::string_view(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR")
        return std::nullopt;
    // Reads a big-endian 32-bit value; the bytes 00 00 01 00 give 256.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]};
    };
    return PngSize{be32(16), be32(20)};
}

// Checks each path from installed_files as a regular file under the prefix, then checks that both
// programs are executable by this process.
TEST(InstalledTree, PlacesEveryFile) {
    for (const auto& file : installed_files()) {
        EXPECT_TRUE(fs::is_regular_file(PREFIX / file)) << file;
    }
    for (const char* program : {"bin/tavrok", "bin/mvd"}) {
        EXPECT_EQ(access((PREFIX / program).c_str(), X_OK), 0) << program << " is not executable";
    }
}

TEST(InstalledTree, ThemeIconsHaveTheSizeOfTheirDirectory) {
    for (const auto& icon : theme_icons()) {
        auto size = png_size(PREFIX / icon.path);
        // ASSERT ends the test at the first icon that is missing or not a PNG, because its size
        // could not be compared.
        ASSERT_TRUE(size.has_value()) << icon.path;
        // An icon in 32x32@2 must be 64 pixels wide and high, as theme_icons records.
        EXPECT_EQ(size->width, static_cast<std::uint32_t>(icon.pixels)) << icon.path;
        EXPECT_EQ(size->height, static_cast<std::uint32_t>(icon.pixels)) << icon.path;
    }
}

TEST(InstalledTree, MvdRunsFromThePrefix) {
    const fs::path example = fs::path(TAVROK_TEST_DATA) / "tablo.mvd";
    auto checked = run_process({(PREFIX / "bin/mvd").string(), "check", example.string()},
                               current_environment());
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    // mvd check prints exactly the path it was given, followed by ": ok" and a line feed.
    EXPECT_EQ(checked.out, example.string() + ": ok\n");
    // The schema that editors point at is the one mvd prints.
    auto schema = run_process({(PREFIX / "bin/mvd").string(), "schema"}, current_environment());
    EXPECT_EQ(schema.exit_code, 0);
    // The installed schema file must match mvd's own output byte for byte.
    EXPECT_EQ(schema.out, read_file(PREFIX / "share/tavrok/mvd-manifest.schema.json"));
}

struct ManPage {
    const char* page;
    const char* name_line;  // the NAME section as man prints it

    // Test output names each parameter by its page instead of dumping its bytes.
    friend void PrintTo(const ManPage& m, std::ostream* os) { *os << m.page; }
};

class InstalledTreeManPage : public testing::TestWithParam<ManPage> {};

TEST_P(InstalledTreeManPage, RendersWithoutWarnings) {
    const auto& [page, name_line] = GetParam();
    auto file = PREFIX / "share/man/man1" / (std::string(page) + ".1.gz");
    // --warnings makes man report formatting problems on stderr, so an empty stderr below means
    // the page rendered cleanly; MANWIDTH fixes the width the NAME line is laid out in.
    auto shown = run_process({"man", "--warnings", "--local-file", file.string()},
                             current_environment({{"MANWIDTH", "80"}}));
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_NE(shown.out.find(name_line), std::string::npos) << shown.out;
    // TAVROK_VERSION comes from the build's version header, and the rendered page must mention it.
    EXPECT_NE(shown.out.find(TAVROK_VERSION), std::string::npos) << "the page names no version";
}

// The lambda names each instance after its page, e.g.
// Pages/InstalledTreeManPage.RendersWithoutWarnings/mvd.
INSTANTIATE_TEST_SUITE_P(
    Pages, InstalledTreeManPage,
    testing::Values(ManPage{"tavrok", "tavrok - Movra Document viewer"},
                    ManPage{"mvd", "mvd - check, render, pack and extract Movra Documents"}),
    [](const auto& info) { return std::string(info.param.page); });

}  // namespace
}  // namespace tavrok::test
