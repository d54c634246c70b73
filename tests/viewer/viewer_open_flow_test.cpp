// The viewer's open flow, driven through fake ports whose calls and background jobs wait in
// queues until the test completes them, so that the order in which opens finish is the test's to
// choose. The jobs read real files from disk.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/json_value.h"
#include "format/json_write.h"
#include "format/text_file.h"
#include "tests/support/process.h"
#include "viewer/state_json.h"
#include "viewer/viewer.h"

namespace tavrok {
namespace {

namespace fs = std::filesystem;

constexpr const char* OPEN_FAILED = "Dosya açılamadı.";

std::string document_text(std::string_view manifest) {
    return "<!doctype html><html><body><script type=\"application/json\" id=\"mvd-content\">" +
           std::string(manifest) + "</script></body></html>";
}

std::string valid_document(std::string_view title) {
    std::string manifest = R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":)";
    append_json_string(manifest, title);
    manifest += R"(,"blocks":[{"type":"markdown","md":"Merhaba"}]})";
    return document_text(manifest);
}

std::string text_member(const JsonValue& object, std::string_view name) {
    const auto member = member_of(object, name);
    return member && is_text(*member) ? std::string(text_of(*member)) : std::string("<none>");
}

// What the page was told to draw.
struct Shown {
    std::string status;
    std::string message;
    std::string label;
    std::string title;
    std::string html;
};

class ViewerOpenFlow : public ::testing::Test {
  protected:
    struct PendingCall {
        std::string name;
        std::string args;
        std::function<void(CallOutcome)> done;
    };
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };

    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("tavrok-viewer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        viewer_ = make_viewer(ports());
    }
    void TearDown() override { fs::remove_all(dir_); }

    ViewerPorts ports() {
        return ViewerPorts{
            [this](std::string name, std::string args, std::function<void(CallOutcome)> done) {
                pending_.push_back({std::move(name), std::move(args), std::move(done)});
            },
            [this](std::string state) { shown_.push_back(std::move(state)); },
            [this] { ++prints_; },
            [this](std::function<void()> work, std::function<void()> done) {
                jobs_.push_back({std::move(work), std::move(done)});
            },
            [this](bool opening) { busy_.push_back(opening); },
            [this](std::string path) { watched_.push_back(std::move(path)); },
            // The state's JSON itself, so that what is shown reads back as the state.
            [](const ViewState& state) { return state_json(state); },
            largest_page_,
        };
    }

    std::string write_file(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Takes the oldest pending call of that name out of the queue.
    PendingCall take(std::string_view name) {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->name == name) {
                auto call = std::move(*it);
                pending_.erase(it);
                return call;
            }
        }
        ADD_FAILURE() << "no pending call of " << name;
        return {std::string(name), "{}", [](CallOutcome) {}};
    }

    std::size_t count_pending(std::string_view name) const {
        std::size_t n = 0;
        for (const auto& call : pending_) n += call.name == name;
        return n;
    }

    // Runs a background job to its end: its work, as the worker would, then its completion.
    static void finish(Job job) {
        job.work();
        job.done();
    }

    Job take_job() {
        if (jobs_.empty()) {
            ADD_FAILURE() << "no background job";
            return {[] {}, [] {}};
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        return job;
    }

    void answer_next_read() { finish(take_job()); }

    void answer_dialog(const std::string& chosen_path) {
        std::string json;
        append_json_string(json, chosen_path);
        take("dialog.open").done({true, json});
    }

    // Opens a file through the Open button and its dialog, then reads it.
    void open_through_dialog(const std::string& path) {
        handle_page_event(viewer_, "viewer.open");
        answer_dialog(path);
        answer_next_read();
    }

    Shown last_shown() const {
        if (shown_.empty()) return {"<nothing>", "", "", "", ""};
        const auto state = parse_json(shown_.back());
        if (!state || !is_plain_object(state->root())) return {"<unparsed>", "", "", "", ""};
        const auto& root = state->root();
        return {text_member(root, "status"), text_member(root, "message"),
                text_member(root, "label"), text_member(root, "title"), text_member(root, "html")};
    }

    fs::path dir_;
    std::shared_ptr<Viewer> viewer_;
    std::deque<PendingCall> pending_;
    std::deque<Job> jobs_;
    std::vector<std::string> shown_;
    std::vector<bool> busy_;
    std::vector<std::string> watched_;
    int prints_ = 0;
    std::size_t largest_page_ = std::numeric_limits<std::size_t>::max();
};

TEST_F(ViewerOpenFlow, StartUpOpenShowsTheFirstCommandLineDocument) {
    const auto first = write_file("birinci.mvd", valid_document("Birinci"));
    const auto second = write_file("ikinci.mvd", valid_document("İkinci"));

    handle_page_event(viewer_, "viewer.drawn");
    auto paths = take("cli_open_paths");
    ASSERT_TRUE(pending_.empty());
    const auto args = parse_json(paths.args);
    ASSERT_TRUE(args && is_plain_object(args->root()));
    EXPECT_EQ(args->root().count, 0u);
    EXPECT_TRUE(shown_.empty()) << "nothing is shown before the list arrives";

    std::string list = "[";
    append_json_string(list, first);
    list += ',';
    append_json_string(list, second);
    list += ']';
    paths.done({true, list});
    ASSERT_EQ(jobs_.size(), 1u);
    EXPECT_TRUE(shown_.empty()) << "no loading state while the file is read";
    EXPECT_EQ(busy_, std::vector<bool>{true}) << "the host is told that an open is under way";
    answer_next_read();

    EXPECT_TRUE(pending_.empty() && jobs_.empty()) << "the other entries are ignored";
    EXPECT_EQ(busy_, (std::vector<bool>{true, false}));
    EXPECT_EQ(watched_, std::vector<std::string>{first}) << "the shown file is watched";
    ASSERT_EQ(shown_.size(), 1u);
    const auto shown = last_shown();
    EXPECT_EQ(shown.status, "ready");
    EXPECT_EQ(shown.label, "birinci.mvd");
    EXPECT_EQ(shown.title, "Birinci");
    // The page is the one mvd renders from the same file, byte for byte.
    const auto rendered =
        test::run_process({MVD_PATH, "render", first}, test::current_environment());
    ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
    EXPECT_EQ(shown.html, rendered.out);
}

// A page bigger than the engine can show here is refused before its message is made: the
// bound's edge is the size of the page mvd renders from the same file.
TEST_F(ViewerOpenFlow, APageBiggerThanTheEngineCanShowEndsInTheTooBigMessage) {
    const auto path = write_file("buyuk.mvd", valid_document(std::string(1000, '<')));
    const auto rendered =
        test::run_process({MVD_PATH, "render", path}, test::current_environment());
    ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
    const std::size_t page = rendered.out.size();
    for (const auto& [largest, status] :
         std::vector<std::pair<std::size_t, std::string>>{{page, "ready"}, {page - 1, "error"}}) {
        SCOPED_TRACE(largest);
        largest_page_ = largest;
        viewer_ = make_viewer(ports());
        open_through_dialog(path);
        const auto shown = last_shown();
        EXPECT_EQ(shown.status, status);
        if (status == "error") {
            EXPECT_EQ(shown.message, "Belge bu bilgisayarda gösterilemeyecek kadar büyük.");
            EXPECT_TRUE(busy_.size() >= 2 && !busy_.back()) << "the open has ended";
        }
    }
}

TEST_F(ViewerOpenFlow, StartUpOpenRunsOncePerViewer) {
    handle_page_event(viewer_, "viewer.drawn");
    handle_page_event(viewer_, "viewer.drawn");
    EXPECT_EQ(count_pending("cli_open_paths"), 1u);

    // A reload of the shell page makes a new viewer, which opens the command line's document
    // again.
    auto reloaded = make_viewer(ports());
    handle_page_event(reloaded, "viewer.drawn");
    EXPECT_EQ(count_pending("cli_open_paths"), 2u);
}

TEST_F(ViewerOpenFlow, StartUpOpenWithoutADocumentStaysIdleSilently) {
    const std::vector<CallOutcome> outcomes = {
        {true, "[]"},   {false, R"("cli failed")"}, {true, R"([""])"},  {true, "[3, \"a.mvd\"]"},
        {true, "null"}, {true, R"("a.mvd")"},       {true, "not json"},
    };
    for (const auto& outcome : outcomes) {
        SCOPED_TRACE(outcome.json);
        auto viewer = make_viewer(ports());
        handle_page_event(viewer, "viewer.drawn");
        take("cli_open_paths").done(outcome);
        EXPECT_TRUE(pending_.empty());
        EXPECT_TRUE(shown_.empty());
        handle_page_event(viewer, "viewer.print");
        EXPECT_EQ(prints_, 0) << "still idle";
    }
}

TEST_F(ViewerOpenFlow, OpenAsksTheDialogForOneMovraDocument) {
    handle_page_event(viewer_, "viewer.open");
    const auto call = take("dialog.open");
    const auto args = parse_json(call.args);
    ASSERT_TRUE(args && is_plain_object(args->root()));
    const auto multiple = member_of(args->root(), "multiple");
    ASSERT_TRUE(multiple);
    EXPECT_EQ(multiple->kind, JsonKind::boolean);
    EXPECT_FALSE(multiple->boolean);
    const auto filters = member_of(args->root(), "filters");
    ASSERT_TRUE(filters && is_list(*filters));
    ASSERT_EQ(filters->count, 1u);
    const auto& filter = items_of(*filters)[0];
    EXPECT_EQ(text_member(filter, "name"), "Movra Document");
    const auto extensions = member_of(filter, "extensions");
    ASSERT_TRUE(extensions && is_list(*extensions));
    ASSERT_EQ(extensions->count, 1u);
    EXPECT_EQ(text_of(items_of(*extensions)[0]), "mvd");
}

TEST_F(ViewerOpenFlow, OpenWithAPathReadsItWithoutTheDialog) {
    // Quotes and a backslash must reach the host unharmed inside the JSON arguments.
    fs::create_directories(dir_ / "ters\\bölü");
    const auto path = write_file("ters\\bölü/a \"tırnak\" ad.mvd", valid_document("A"));
    open_document(viewer_, path);
    EXPECT_EQ(count_pending("dialog.open"), 0u);
    ASSERT_EQ(jobs_.size(), 1u);
    answer_next_read();
    EXPECT_EQ(last_shown().title, "A");
    EXPECT_EQ(last_shown().label, "a \"tırnak\" ad.mvd");
    EXPECT_EQ(watched_.back(), path);

    open_document(viewer_, std::string());
    EXPECT_EQ(count_pending("dialog.open"), 1u) << "the empty path asks the dialog";
}

TEST_F(ViewerOpenFlow, AFileWhoseNameEndsInABackslashHasTheEmptyLabel) {
    // A legal file name here, and still a separator for the label.
    open_document(viewer_, write_file("rapor\\", valid_document("R")));
    answer_next_read();
    EXPECT_EQ(last_shown().status, "ready");
    EXPECT_EQ(last_shown().label, "");
}

// Each state the viewer can be in when the dialog is cancelled.
enum class Before { idle, ready, error };

class DialogCancel : public ViewerOpenFlow,
                     public ::testing::WithParamInterface<std::tuple<Before, const char*>> {};

TEST_P(DialogCancel, LeavesTheStateAsItWas) {
    const auto [before, cancel] = GetParam();
    if (before == Before::ready) {
        open_through_dialog(write_file("a.mvd", valid_document("A")));
    } else if (before == Before::error) {
        open_through_dialog((dir_ / "missing.mvd").string());
    }
    const auto shown_before = shown_;

    handle_page_event(viewer_, "viewer.open");
    take("dialog.open").done({true, cancel});

    EXPECT_TRUE(pending_.empty() && jobs_.empty()) << "nothing is read";
    EXPECT_EQ(shown_, shown_before) << "nothing is shown";
    handle_page_event(viewer_, "viewer.print");
    EXPECT_EQ(prints_, before == Before::ready ? 1 : 0) << "the document is still there";
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, DialogCancel,
    ::testing::Combine(::testing::Values(Before::idle, Before::ready, Before::error),
                       ::testing::Values("null", R"("")", R"(["a.mvd"])", "5", "{}")));

TEST_F(ViewerOpenFlow, FailedDialogOrReadShowsOneMessage) {
    const auto bad_utf8 = write_file("bozuk.mvd", valid_document("A") + "\xff");
    const auto directory = (dir_ / "klasor.mvd").string();
    fs::create_directories(directory);
    const std::vector<std::string> unreadable = {(dir_ / "yok.mvd").string(), bad_utf8, directory};

    for (const auto& path : unreadable) {
        SCOPED_TRACE(path);
        open_through_dialog(write_file("iyi.mvd", valid_document("İyi")));
        ASSERT_EQ(last_shown().status, "ready");
        open_through_dialog(path);
        EXPECT_EQ(last_shown().status, "error") << "a failed open replaces the document";
        EXPECT_EQ(last_shown().message, OPEN_FAILED);
    }

    handle_page_event(viewer_, "viewer.open");
    take("dialog.open").done({false, R"("dialog broke")"});
    EXPECT_EQ(last_shown().message, OPEN_FAILED);

    // A failed dialog is the last open: a document still being read does not show after it,
    // and a reload has no file to read.
    open_document(viewer_, write_file("gec.mvd", valid_document("Geç")));
    handle_page_event(viewer_, "viewer.open");
    take("dialog.open").done({false, R"("dialog broke")"});
    const auto shown = shown_.size();
    answer_next_read();
    EXPECT_EQ(shown_.size(), shown);
    EXPECT_EQ(last_shown().message, OPEN_FAILED);
    EXPECT_EQ(watched_.back(), "");
    reload_document(viewer_);
    EXPECT_TRUE(jobs_.empty());
}

TEST_F(ViewerOpenFlow, LoadFailuresShowTheirMessage) {
    const std::pair<std::string, std::string> documents[] = {
        {"<p>no manifest here</p>", "Geçerli MVD manifest bulunamadı."},
        {document_text("false"), "Geçerli MVD manifest bulunamadı."},
        {document_text(R"([{"schema":"movra/mvd/1.0"}])"), "Manifest nesne olmalı."},
        {document_text(R"({"schema":"x","lang":"t","mode":"sealed","title":"T","blocks":[]})"),
         "Beklenen movra/mvd/1.0. \xC2\xB7 lang en az 2 karakter olmalı."},
        {document_text(
             R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"T","subtitle":5,"blocks":[]})"),
         "subtitle metin olmalı."},
    };
    for (const auto& [text, message] : documents) {
        SCOPED_TRACE(text);
        open_through_dialog(write_file("belge.mvd", text));
        EXPECT_EQ(last_shown().status, "error");
        EXPECT_EQ(last_shown().message, message);
    }
}

// An editor that saves in parts can leave the file half written when the watch reads it again.
// The file stays followed through any number of broken versions, until a save is whole again;
// a file whose first open fails is not followed.
TEST_F(ViewerOpenFlow, AFollowedFileStaysFollowedThroughBrokenVersions) {
    const auto path = write_file("kaydedilen.mvd", valid_document("Bir"));
    open_document(viewer_, path);
    answer_next_read();
    ASSERT_EQ(watched_.back(), path);
    for (const std::string& half : {std::string("<p>yarım"), valid_document("İki").substr(0, 40)}) {
        write_file("kaydedilen.mvd", half);
        reload_document(viewer_);
        answer_next_read();
        EXPECT_EQ(last_shown().status, "error");
        EXPECT_EQ(watched_.back(), path) << "a broken save leaves the file followed";
    }
    write_file("kaydedilen.mvd", valid_document("Üç"));
    reload_document(viewer_);
    answer_next_read();
    EXPECT_EQ(last_shown().title, "Üç");
    EXPECT_EQ(watched_.back(), path);

    const auto broken = write_file("bozuk.mvd", "<p>yok</p>");
    open_document(viewer_, broken);
    answer_next_read();
    EXPECT_EQ(watched_.back(), "") << "a file that never showed is not followed";
    reload_document(viewer_);
    answer_next_read();
    EXPECT_EQ(watched_.back(), "") << "nor after F5 finds it broken again";
}

// A newer open supersedes the ones still under way, whatever order their jobs end in: they
// never show, and a job that had not begun reads nothing.
TEST_F(ViewerOpenFlow, TheLastOpenWins) {
    const auto a = write_file("a.mvd", valid_document("A"));
    const auto b = write_file("b.mvd", valid_document("B"));
    const auto missing = (dir_ / "missing.mvd").string();
    struct Case {
        std::vector<std::string> paths;  // opened in this order
        std::vector<int> completion;     // jobs completed in this order
        std::string status, title;
    };
    const std::vector<Case> cases = {
        {{a, b}, {0, 1}, "ready", "B"},
        {{a, b}, {1, 0}, "ready", "B"},
        {{a, missing}, {1, 0}, "error", "<none>"},
        {{missing, a}, {0, 1}, "ready", "A"},
        {{a, b, a, b}, {3, 1, 0, 2}, "ready", "B"},
    };
    for (const auto& c : cases) {
        std::vector<Job> jobs;
        for (const auto& path : c.paths) {
            open_document(viewer_, path);
            jobs.push_back(take_job());
        }
        const auto shown = shown_.size();
        for (const int i : c.completion) finish(std::move(jobs[i]));
        EXPECT_EQ(shown_.size(), shown + 1) << "only the last open shows";
        EXPECT_EQ(last_shown().status, c.status);
        EXPECT_EQ(last_shown().title, c.title);
        EXPECT_EQ(watched_.back(), c.status == "ready" ? c.paths.back() : "");
        EXPECT_FALSE(busy_.back()) << "the opens are over";
    }
}

// The file is read in the background job, not when its result is shown: bytes appended in
// between, which are no UTF-8, would otherwise fail the open.
TEST_F(ViewerOpenFlow, TheFileIsReadInTheBackgroundJob) {
    const auto path = write_file("a.mvd", valid_document("A"));
    open_document(viewer_, path);
    auto job = take_job();
    job.work();
    std::ofstream(path, std::ios::binary | std::ios::app) << "\xff\xfe";
    job.done();
    EXPECT_EQ(last_shown().status, "ready");
    EXPECT_EQ(last_shown().title, "A");
}

TEST_F(ViewerOpenFlow, OpenReadsTheFileAgainEachTime) {
    const auto path = write_file("a.mvd", valid_document("Önce"));
    open_document(viewer_, path);
    answer_next_read();
    EXPECT_EQ(last_shown().title, "Önce");
    write_file("a.mvd", valid_document("Sonra"));
    open_document(viewer_, path);
    answer_next_read();
    EXPECT_EQ(last_shown().title, "Sonra");
}

TEST_F(ViewerOpenFlow, ADroppedViewerIgnoresLateCompletions) {
    const auto path = write_file("a.mvd", valid_document("A"));
    handle_page_event(viewer_, "viewer.drawn");
    handle_page_event(viewer_, "viewer.open");
    open_document(viewer_, path);
    viewer_.reset();

    std::string list = "[";
    append_json_string(list, path);
    list += ']';
    take("cli_open_paths").done({true, list});
    answer_dialog(path);
    answer_next_read();
    EXPECT_TRUE(pending_.empty()) << "no further call for a dropped viewer";
    EXPECT_TRUE(shown_.empty());
}

TEST_F(ViewerOpenFlow, PrintOnlyWhileADocumentIsShown) {
    handle_page_event(viewer_, "viewer.print");
    EXPECT_EQ(prints_, 0);
    open_through_dialog(write_file("a.mvd", valid_document("A")));
    handle_page_event(viewer_, "viewer.print");
    EXPECT_EQ(prints_, 1);
    const auto shown = shown_.size();
    print_document(*viewer_);
    EXPECT_EQ(prints_, 2);
    EXPECT_EQ(shown_.size(), shown) << "printing changes no state";
    open_through_dialog((dir_ / "missing.mvd").string());
    handle_page_event(viewer_, "viewer.print");
    EXPECT_EQ(prints_, 2);
}

TEST_F(ViewerOpenFlow, UnknownEventsAndMissingViewersAreIgnored) {
    handle_page_event(viewer_, "viewer.close");
    handle_page_event(viewer_, "");
    handle_page_event(nullptr, "viewer.open");
    EXPECT_TRUE(pending_.empty());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(ViewerOpenFlow, ReloadReadsTheShownDocumentsPathAgain) {
    const auto path = write_file("a.mvd", valid_document("Önce"));
    open_through_dialog(path);
    ASSERT_TRUE(shows_document(*viewer_));

    write_file("a.mvd", valid_document("Sonra"));
    int shown_calls = 0;
    reload_document(viewer_, [&] { ++shown_calls; });
    EXPECT_EQ(count_pending("dialog.open"), 0u) << "a reload never asks the dialog";
    ASSERT_EQ(jobs_.size(), 1u);
    EXPECT_EQ(shown_calls, 0);
    answer_next_read();
    EXPECT_EQ(last_shown().title, "Sonra");
    EXPECT_EQ(last_shown().label, "a.mvd");
    EXPECT_EQ(shown_calls, 1) << "told once the reload's state is set";

    // A reload that a newer open supersedes is never said to be shown.
    reload_document(viewer_, [&] { ++shown_calls; });
    open_document(viewer_, path);
    answer_next_read();
    answer_next_read();
    EXPECT_EQ(shown_calls, 1);

    // The reloaded document keeps its path, and a file that has gone ends in the error state.
    std::filesystem::remove(path);
    reload_document(viewer_);
    answer_next_read();
    EXPECT_EQ(last_shown().status, "error");
    EXPECT_EQ(last_shown().message, OPEN_FAILED);
    EXPECT_FALSE(shows_document(*viewer_));
}

TEST_F(ViewerOpenFlow, ReloadWithNothingOpenedDoesNothing) {
    EXPECT_FALSE(shows_document(*viewer_));
    reload_document(viewer_);
    EXPECT_TRUE(pending_.empty() && jobs_.empty()) << "idle";
}

// In the error state a reload reads the path that failed, so that a fixed file shows.
TEST_F(ViewerOpenFlow, ReloadAfterAFailedOpenReadsThatPathAgain) {
    const auto later = (dir_ / "sonra.mvd").string();
    open_document(viewer_, later);
    answer_next_read();
    ASSERT_EQ(last_shown().status, "error");
    EXPECT_EQ(watched_.back(), "") << "no document, no file to watch";
    write_file("sonra.mvd", valid_document("Sonra"));
    reload_document(viewer_);
    answer_next_read();
    EXPECT_EQ(last_shown().status, "ready");
    EXPECT_EQ(last_shown().title, "Sonra");
}

}  // namespace
}  // namespace tavrok
