// Drops onto the window: which URI lists carry a document, and that one opens it like a path on
// the command line would be opened, with the viewer reading the real file.
#include "host/core/dropped_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "viewer/state_json.h"

namespace tavrok {
namespace {

struct DropCase {
    const char* uri_list;
    std::optional<std::string> path;
};

class DroppedDocumentPath : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedDocumentPath, IsTheOneLocalDocumentOrNothing) {
    EXPECT_EQ(dropped_document_path(GetParam().uri_list), GetParam().path) << GetParam().uri_list;
}

INSTANTIATE_TEST_SUITE_P(
    UriLists, DroppedDocumentPath,
    ::testing::Values(DropCase{"file:///home/ali/rapor.mvd\r\n", "/home/ali/rapor.mvd"},
                      DropCase{"file:///home/ali/RAPOR.MVD", "/home/ali/RAPOR.MVD"},
                      DropCase{"file://localhost/tmp/a.mvd\r\n", "/tmp/a.mvd"},
                      // Escapes are decoded: a blank and Turkish letters in the name.
                      DropCase{"file:///tmp/b%C4%B1rak%20%C4%B1lan.mvd\r\n", "/tmp/bırak ılan.mvd"},
                      // Comment lines are not entries.
                      DropCase{"# from a file manager\r\nfile:///tmp/a.mvd\r\n", "/tmp/a.mvd"},
                      // Not exactly ".mvd" or ".MVD" at the end, as on the command line.
                      DropCase{"file:///tmp/a.Mvd\r\n", std::nullopt},
                      DropCase{"file:///tmp/a.mvd.bak\r\n", std::nullopt},
                      DropCase{"file:///tmp/notes.txt\r\n", std::nullopt},
                      DropCase{"file:///tmp/a%2Emvd\r\n", "/tmp/a.mvd"},
                      // More than one file, or none.
                      DropCase{"file:///tmp/a.mvd\r\nfile:///tmp/b.mvd\r\n", std::nullopt},
                      DropCase{"", std::nullopt}, DropCase{"\r\n", std::nullopt},
                      // Not a local file.
                      DropCase{"https://example.com/a.mvd\r\n", std::nullopt},
                      DropCase{"file://sunucu/paylasim/a.mvd\r\n", std::nullopt},
                      DropCase{"/tmp/a.mvd\r\n", std::nullopt},
                      // A name that cannot reach the page as text, or a NUL inside the name.
                      DropCase{"file:///tmp/bozuk%FF.mvd\r\n", std::nullopt},
                      DropCase{"file:///tmp/a%00.mvd\r\n", std::nullopt}));

TEST(DroppedDocumentPath, ANulInsideTheListCarriesNothing) {
    using namespace std::string_view_literals;
    EXPECT_EQ(dropped_document_path("file:///tmp/a.mvd\0file:///tmp/b.mvd"sv), std::nullopt);
}

// The viewer behind the window, with a host that runs its background jobs at once.
class OpenDropped : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tavrok-drop-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        viewer_ = make_viewer(ViewerPorts{
            [this](std::string name, std::string, std::function<void(CallOutcome)> done) {
                calls_.push_back(name);
                done({false, R"("not expected")"});
            },
            [this](std::string state) { shown_.push_back(std::move(state)); },
            [] {},
            [this](std::function<void()> work, std::function<void()> done) {
                calls_.push_back("background job");
                work();
                done();
            },
            [](bool) {},
            [](std::string) {},
            [](const ViewState& state) { return state_json(state); },
            std::numeric_limits<std::size_t>::max(),
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write_document(const std::string& name, const std::string& title) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            << R"(<script type="application/json" id="mvd-content">{"schema":"movra/mvd/1.0",)"
            << R"("lang":"tr","mode":"sealed","title":")" << title
            << R"(","blocks":[{"type":"markdown","md":"Merhaba"}]}</script>)";
        return path.string();
    }

    std::filesystem::path dir_;
    std::shared_ptr<Viewer> viewer_;
    std::vector<std::string> calls_;
    std::vector<std::string> shown_;
};

TEST_F(OpenDropped, ADroppedDocumentIsOpenedAndShown) {
    const auto path = write_document("bırak ılan.mvd", "Bırakılan");
    open_dropped(viewer_, "file://" + path + "\r\n");
    EXPECT_EQ(calls_, std::vector<std::string>{"background job"}) << "no dialog is asked";
    ASSERT_TRUE(shows_document(*viewer_));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_.back().find(R"("label":"bırak ılan.mvd","title":"Bırakılan")"),
              std::string::npos)
        << shown_.back();
}

TEST_F(OpenDropped, AnythingElseChangesNothing) {
    const auto shown = write_document("a.mvd", "A");
    open_dropped(viewer_, "file://" + shown);
    ASSERT_TRUE(shows_document(*viewer_));
    calls_.clear();
    shown_.clear();

    const auto text = (dir_ / "notes.txt").string();
    std::ofstream(text) << "not a document";
    for (const std::string& drop : {"file://" + text, "file://" + shown + "\nfile://" + shown,
                                    std::string("https://example.com/a.mvd")}) {
        open_dropped(viewer_, drop);
    }
    open_dropped(nullptr, "file://" + shown);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(shows_document(*viewer_)) << "the shown document stays";
}

TEST_F(OpenDropped, ADocumentThatCannotBeReadShowsTheOpenFailure) {
    // Opened as a path on the command line would be: a missing file is the open's failure.
    open_dropped(viewer_, "file://" + (dir_ / "yok.mvd").string());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_.back(), R"({"status":"error","message":"Dosya açılamadı."})");
}

}  // namespace
}  // namespace tavrok
