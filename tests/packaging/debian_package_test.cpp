// The Debian package that cpack builds: its name, its control record with
// the library dependencies computed from the programs, its contents, and, on
// the CI machine, a real installation with apt, the programs run from it and
// a removal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "desktop_session.h"
#include "layout.h"
#include "tavrok_version.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace tavrok::test {
namespace {

namespace fs = std::filesystem;

const fs::path DEB_DIR = TAVROK_TEST_DEB_DIR;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string architecture() {
    return trimmed(run_process({"dpkg", "--print-architecture"}, current_environment()).out);
}

fs::path package_file() {
    return DEB_DIR / ("tavrok_" TAVROK_VERSION "_" + architecture() + ".deb");
}

std::string control_field(const std::string& field) {
    return trimmed(
        run_process({"dpkg-deb", "--field", package_file().string(), field}, current_environment())
            .out);
}

TEST(DebianPackage, IsTheOnlyPackageBuiltAndNamedByVersionAndArchitecture) {
    std::vector<std::string> debs;
    for (const auto& entry : fs::directory_iterator(DEB_DIR)) {
        if (entry.path().extension() == ".deb") debs.push_back(entry.path().filename());
    }
    EXPECT_EQ(debs, std::vector<std::string>{package_file().filename()});
}

TEST(DebianPackage, ControlRecordNamesTheProductAndItsLibraries) {
    EXPECT_EQ(control_field("Package"), "tavrok");
    EXPECT_EQ(control_field("Version"), TAVROK_VERSION);
    EXPECT_EQ(control_field("Architecture"), architecture());
    EXPECT_TRUE(control_field("Description").starts_with("Tavrok — Movra Document viewer\n"));
    // Computed from the programs' libraries, not written by hand.
    auto depends = control_field("Depends");
    for (const char* library :
         {"libc6", "libstdc++6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libhandy-1-0"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing in " << depends;
    }
    // The web engine's sandbox is not a library, so it is named by hand.
    for (const char* tool : {"bubblewrap", "xdg-dbus-proxy"}) {
        EXPECT_NE(depends.find(tool), std::string::npos) << tool << " missing in " << depends;
    }
}

TEST(DebianPackage, HoldsTheInstalledTreeUnderUsr) {
    auto listed =
        run_process({"dpkg-deb", "--contents", package_file().string()}, current_environment());
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    for (const auto& file : installed_files()) {
        EXPECT_NE(listed.out.find(" ./usr/" + file + "\n"), std::string::npos) << file;
    }
}

// Installing changes the machine, so it runs only on the CI machine, as root,
// and removes the package again whatever the outcome.
class DebianPackageOnThisMachine : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("CI") == nullptr || geteuid() != 0) {
            GTEST_SKIP() << "installs a package: runs as root in CI only";
        }
        adopt_orphans();
    }
    void TearDown() override {
        if (installed_) {
            run_process({"apt-get", "purge", "-y", "-q", "tavrok"}, apt_environment());
        }
    }

    static Environment apt_environment() {
        return current_environment({{"DEBIAN_FRONTEND", "noninteractive"}});
    }

    bool installed_ = false;
};

TEST_F(DebianPackageOnThisMachine, InstallsRunsAndRemovesWithApt) {
    auto installing =
        run_process({"apt-get", "install", "-y", "-q", package_file().string()}, apt_environment());
    installed_ = true;
    ASSERT_EQ(installing.exit_code, 0) << installing.out << installing.err;

    // The maintainer scripts and the triggers registered the type and its handler.
    EXPECT_NE(read_file("/usr/share/applications/mimeinfo.cache")
                  .find(std::string(DOCUMENT_TYPE) + "=" + DESKTOP_ENTRY),
              std::string::npos);
    EXPECT_NE(
        read_file("/usr/share/mime/subclasses").find(std::string(DOCUMENT_TYPE) + " text/html"),
        std::string::npos);

    const std::string document = fs::path(TAVROK_TEST_DATA) / "tablo.mvd";
    auto env = current_environment({{"PATH", "/usr/bin:/bin"}});
    auto checked = run_process({"mvd", "check", document}, env);
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_EQ(checked.out, document + ": ok\n");

    auto session = start_desktop_session();
    ASSERT_TRUE(session.has_value()) << "Xvfb or the session bus did not start";
    // As a reader runs it: not as root, whom it refuses, and with a home of the reader's own.
    const fs::path home = fs::temp_directory_path() / ("tavrok-home-" + std::to_string(getpid()));
    fs::create_directories(home);
    ASSERT_TRUE(give_to_ordinary_user(home));
    env["HOME"] = home.string();
    auto viewer = start_process(as_ordinary_user({"tavrok", document}), in_session(*session, env));
    ASSERT_TRUE(viewer.has_value());
    EXPECT_TRUE(shows_a_document(*session, *viewer));
    stop_process(*viewer);
    stop_desktop_session(*session);
    fs::remove_all(home);

    auto removing = run_process({"apt-get", "purge", "-y", "-q", "tavrok"}, apt_environment());
    installed_ = false;
    ASSERT_EQ(removing.exit_code, 0) << removing.out << removing.err;
    EXPECT_FALSE(fs::exists("/usr/bin/tavrok"));
    EXPECT_EQ(read_file("/usr/share/applications/mimeinfo.cache").find(DOCUMENT_TYPE),
              std::string::npos);
}

}  // namespace
}  // namespace tavrok::test
