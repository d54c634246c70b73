// The packaged shell page and companions as served, and the policy that goes with the page.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "host/core/glib_owned.h"
#include "host/core/packaged_asset.h"
#include "host/core/security_policy.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace tavrok {
namespace {

std::string source_file(const std::string& relative) {
    std::string text = test::read_file(std::filesystem::path(TAVROK_SOURCE_DIR) / relative);
    EXPECT_FALSE(text.empty()) << relative;
    return text;
}

const PackagedAsset* companion(std::string_view extension) {
    for (const PackagedAsset& asset : packaged_assets()) {
        if (asset.path.ends_with(extension) && asset.path.starts_with("/assets/")) return &asset;
    }
    return nullptr;
}

// The policy an HTML page is served with, completed by the hash source of its script.
std::string expected_page_policy(std::string_view script_hash_source) {
    return "default-src 'self'; img-src 'self' data: https:; style-src 'self' 'unsafe-inline'; "
           "script-src 'self' 'unsafe-inline' " +
           std::string(script_hash_source);
}

ServedAsset serve(std::string_view path) {
    std::optional<ServedAsset> served =
        serve_asset(packaged_assets(), path, page_script_hash_source());
    EXPECT_TRUE(served) << path;
    return served.value_or(ServedAsset{});
}

TEST(PackagedAssets, HoldTheShellPageAndTwoCompanionsNamedByContent) {
    ASSERT_EQ(packaged_assets().size(), 3u);
    EXPECT_EQ(packaged_assets()[0].path, "/index.html");
    const std::regex companion_name(R"(/assets/index-[A-Za-z0-9]{8}\.(js|css))");
    for (const PackagedAsset& asset : packaged_assets().subspan(1)) {
        EXPECT_TRUE(std::regex_match(std::string(asset.path), companion_name)) << asset.path;
    }
    ASSERT_TRUE(companion(".js"));
    ASSERT_TRUE(companion(".css"));
}

TEST(PackagedAssets, ServeTheSourceBytesWithTheirContentTypes) {
    ServedAsset script = serve(companion(".js")->path);
    EXPECT_EQ(script.body, source_file("viewer/page.js"));
    EXPECT_EQ(script.content_type, "text/javascript");
    EXPECT_FALSE(script.security_policy);

    ServedAsset stylesheet = serve(companion(".css")->path);
    EXPECT_EQ(stylesheet.body, source_file("viewer/shell.css"));
    EXPECT_EQ(stylesheet.content_type, "text/css");
    EXPECT_FALSE(stylesheet.security_policy);
}

TEST(PackagedAssets, TheShellPageNamesExactlyThePackagedCompanions) {
    std::string expected = source_file("viewer/index.html");
    expected.replace(expected.find("%PAGE_SCRIPT%"), 13, companion(".js")->path);
    expected.replace(expected.find("%PAGE_STYLESHEET%"), 17, companion(".css")->path);
    EXPECT_EQ(serve("/index.html").body, expected);
}

TEST(PackagedAssets, EveryOtherPathGetsTheShellPageWithItsPolicy) {
    const std::string page = serve("/index.html").body;
    // The hash source itself is checked against sha256sum below.
    const std::string policy = expected_page_policy(page_script_hash_source());
    for (std::string_view path : {"", "/", "/index.html", "/nope", "/assets/", "/assets/index.js",
                                  "/INDEX.HTML", "index.html", "/index.html/", "/../index.html"}) {
        ServedAsset served = serve(path);
        EXPECT_EQ(served.body, page) << path;
        EXPECT_EQ(served.content_type, "text/html") << path;
        EXPECT_EQ(served.security_policy, policy) << path;
    }
}

TEST(PackagedAssets, ADamagedBodyIsNotServed) {
    const std::uint8_t garbage[] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::span<const std::uint8_t> shell = packaged_assets()[0].body;
    const PackagedAsset damaged[] = {{"/index.html", garbage},
                                     {"/short.html", shell.first(shell.size() - 1)}};
    EXPECT_FALSE(serve_asset(damaged, "/", page_script_hash_source()));
    EXPECT_FALSE(serve_asset(damaged, "/short.html", page_script_hash_source()));
    EXPECT_FALSE(serve_asset({}, "/", page_script_hash_source()));
}

TEST(SecurityPolicy, IsConfiguredAndServedExactly) {
    const std::string hash = "'sha256-" + std::string(43, 'A') + "='";
    EXPECT_EQ(served_security_policy(PAGE_SECURITY_POLICY, hash), expected_page_policy(hash));
    EXPECT_EQ(served_security_policy("script-src 'self'; default-src 'none'", "'h'"),
              "script-src 'self' 'h'; default-src 'none'");
}

// The hash source is checked against the system's own sha256sum of the script on disk.
TEST(SecurityPolicy, TheHashSourceIsThatOfThePackagedScript) {
    const test::ProcessResult summed =
        test::run_process({"sha256sum", std::string(TAVROK_SOURCE_DIR) + "/viewer/page.js"},
                          test::current_environment());
    ASSERT_EQ(summed.exit_code, 0) << summed.err;
    ASSERT_GE(summed.out.size(), 64u);
    std::uint8_t digest[32];
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<std::uint8_t>(std::stoi(summed.out.substr(2 * i, 2), nullptr, 16));
    const GCharPtr base64{g_base64_encode(digest, sizeof digest)};
    EXPECT_EQ(page_script_hash_source(), "'sha256-" + std::string(base64.get()) + "'");
}

TEST(PackagedAssets, CarryTheWindowIconAsA32By32Png) {
    std::span<const std::uint8_t> png = window_icon_png();
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
    auto be32 = [&](std::size_t at) {
        return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    };
    EXPECT_EQ(be32(16), 32);  // IHDR width
    EXPECT_EQ(be32(20), 32);  // IHDR height
    EXPECT_EQ(png[25], 6);    // colour type: RGBA
}

}  // namespace
}  // namespace tavrok
