// A double-click in a file manager, as the desktop performs it: `gio open`
// asks the MIME and desktop databases for the handler of the file and starts
// it. Against the installed prefix this must start Tavrok with the file as its
// first argument and show the document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "desktop_session.h"
#include "tests/support/process.h"

namespace tavrok::test {
namespace {

namespace fs = std::filesystem;

const fs::path PREFIX = TAVROK_TEST_PREFIX;

class OpenFromDesktop : public testing::Test {
  protected:
    void SetUp() override {
        // gio open exits as soon as the viewer is started; adopting the viewer
        // lets the test end it and reap it.
        adopt_orphans();
        home_ = fs::temp_directory_path() / ("tavrok-open-" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        ASSERT_TRUE(give_to_ordinary_user(home_));
        session_ = start_desktop_session();
        ASSERT_TRUE(session_.has_value()) << "Xvfb or the session bus did not start";
    }

    void TearDown() override {
        for (pid_t pid : processes_running(viewer())) stop_process(pid);
        if (session_) stop_desktop_session(*session_);
        fs::remove_all(home_);
    }

    static std::string viewer() { return (PREFIX / "bin/tavrok").string(); }

    Environment session() const {
        return in_session(*session_,
                          current_environment({
                              {"HOME", home_.string()},
                              {"XDG_DATA_HOME", (home_ / "data").string()},
                              {"XDG_CONFIG_HOME", (home_ / "config").string()},
                              {"XDG_CACHE_HOME", (home_ / "cache").string()},
                              {"XDG_DATA_DIRS", (PREFIX / "share").string() + ":/usr/share"},
                              {"PATH", (PREFIX / "bin").string() + ":/usr/bin:/bin"},
                          }));
    }

    fs::path home_;
    std::optional<DesktopSession> session_;
};

TEST_F(OpenFromDesktop, GioOpenStartsTavrokWithTheFileAndShowsIt) {
    // A name with a blank and Turkish letters must reach the viewer as one argument, unchanged.
    const fs::path document = home_ / "Aylık sevkiyat.mvd";
    fs::copy_file(fs::path(TAVROK_TEST_DATA) / "tablo.mvd", document);

    // The launcher's output would stay open in the viewer it starts, so it is not collected.
    auto opener = start_process(as_ordinary_user({"gio", "open", document.string()}), session());
    ASSERT_TRUE(opener.has_value());
    ASSERT_EQ(finish_process(*opener), 0);

    std::vector<pid_t> viewers;
    ASSERT_TRUE(eventually([&] { return !(viewers = processes_running(viewer())).empty(); }))
        << "no " << viewer() << " was started";
    ASSERT_EQ(viewers.size(), 1u);
    auto args = command_line_of(viewers.front());
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], document.string());
    EXPECT_TRUE(shows_a_document(*session_, viewers.front()));
}

}  // namespace
}  // namespace tavrok::test
