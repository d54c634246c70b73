#include "viewer/viewer.h"

#include <atomic>
#include <utility>
#include <variant>

#include "format/json_value.h"
#include "format/json_write.h"
#include "format/text_file.h"
#include "format/utf8.h"
#include "viewer/file_label.h"
#include "viewer/load_document.h"
#include "viewer/view_state.h"

namespace tavrok {

// One open's reading and processing, shared between the viewer's thread and the worker.
struct OpenJob {
    std::string path;
    bool reload = false;  // the path is read again (F5, or the file watch) rather than opened
    std::atomic<bool> superseded = false;  // a newer open has started: stop at the next step
    std::function<std::string(const ViewState&)> message;  // the viewer's port, for the worker
    std::size_t largest_page = 0;                          // and the largest page it may send
    // Set by the worker, read on the viewer's thread once it is done.
    ViewState state;
    std::string shown;  // the message that shows `state`
};

struct Viewer {
    ViewerPorts ports;
    ViewState state;
    bool started = false;           // the start-up open has run for this load of the shell page
    bool redraw = false;            // the shell page was loaded again and must be given the state
    std::string path;               // the path that the last open read, which a reload reads again
    std::string watched;            // the file followed for changes; empty while none is
    std::shared_ptr<OpenJob> open;  // the open under way, if any
};

namespace {

// Single selection, one filter for the document extension, written without its dot.
constexpr const char* DIALOG_REQUEST =
    R"({"multiple":false,"filters":[{"name":"Movra Document","extensions":["mvd"]}]})";

void set_state(Viewer& viewer, ViewState state, std::string message) {
    viewer.state = std::move(state);
    viewer.ports.show(std::move(message));
}

void set_state(Viewer& viewer, ViewState state) {
    std::string message = viewer.ports.message(state);
    set_state(viewer, std::move(state), std::move(message));
}

// The value a call completed with. The host writes its results as UTF-8 JSON; anything else
// reads as no value, which every caller treats as the wrong kind of result.
Expected<JsonDocument, JsonError> result_of(CallOutcome outcome) {
    const bool readable = outcome.ok && is_valid_utf8(outcome.json);
    // The empty text is no JSON value, so an unreadable outcome fails like a malformed one.
    return parse_json(readable ? std::move(outcome.json) : std::string());
}

std::optional<std::string> text_result(CallOutcome outcome) {
    const auto result = result_of(std::move(outcome));
    if (!result || !is_text(result->root())) return std::nullopt;
    return std::string(text_of(result->root()));
}

// Completions hold the viewer weakly: a reload of the shell page drops it, and an open that
// completes after that must not show anything on the new page.
using Completion = std::function<void(const std::shared_ptr<Viewer>&, CallOutcome)>;

void call(const std::shared_ptr<Viewer>& viewer, const char* name, std::string args,
          Completion completion) {
    viewer->ports.call(name, std::move(args),
                       [weak = std::weak_ptr<Viewer>(viewer),
                        completion = std::move(completion)](CallOutcome outcome) {
                           if (const auto alive = weak.lock()) {
                               completion(alive, std::move(outcome));
                           }
                       });
}

// The worker's part of an open. Between its steps it looks whether a newer open has superseded
// it, and then stops: F5 held down costs one reading, not one per key stroke.
void read_and_process(OpenJob& job) {
    if (job.superseded) return;
    auto text = read_utf8_file(job.path);
    if (!text) {
        job.state = ErrorState{std::string(OPEN_FAILED_MESSAGE)};
    } else {
        if (job.superseded) return;
        auto loaded = load_document(std::move(*text), file_label(job.path));
        if (loaded) {
            auto* ready = std::get_if<ReadyState>(&*loaded);
            if (ready && ready->html.size() > job.largest_page) {
                job.state = ErrorState{std::string(TOO_BIG_MESSAGE)};
            } else {
                if (ready) ready->path = job.path;
                job.state = std::move(*loaded);
            }
        } else {
            job.state = ErrorState{std::move(loaded).error().description};
        }
    }
    if (job.superseded) return;
    // The message for the shell is made here too, so that the viewer's thread only sends it.
    job.shown = job.message(job.state);
}

// Tells the open under way, if any, that a newer one takes its place.
void supersede_open(Viewer& viewer) {
    if (viewer.open) viewer.open->superseded = true;
    viewer.open.reset();
}

// Follows `path` for changes from now on; the empty path follows none.
void follow(Viewer& viewer, std::string path) {
    viewer.watched = std::move(path);
    viewer.ports.watch(viewer.watched);
}

void read_and_load(const std::shared_ptr<Viewer>& viewer, std::string path, bool reload,
                   std::function<void()> shown = {}) {
    supersede_open(*viewer);
    auto job = std::make_shared<OpenJob>();
    job->path = path;
    job->reload = reload;
    job->message = viewer->ports.message;
    job->largest_page = viewer->ports.largest_page;
    viewer->open = job;
    viewer->path = std::move(path);
    viewer->ports.busy(true);
    viewer->ports.run_in_background(
        [job] { read_and_process(*job); },
        // Held weakly, as call completions are: a dropped viewer shows nothing.
        [weak = std::weak_ptr<Viewer>(viewer), job, shown = std::move(shown)] {
            const auto self = weak.lock();
            if (!self || job->superseded) return;
            self->open.reset();
            set_state(*self, std::move(job->state), std::move(job->shown));
            // A shown document's file is followed. So is a followed file that a reload found
            // broken (an editor saving it in parts, say), until a save of it settles whole
            // again. A file whose open failed otherwise is not: F5 opens it again.
            const bool followed = job->reload && job->path == self->watched;
            follow(*self, shows_document(*self) || followed ? job->path : std::string());
            self->ports.busy(false);
            if (shown) shown();
        });
}

void start_up_open(const std::shared_ptr<Viewer>& viewer) {
    call(viewer, "cli_open_paths", "{}",
         [](const std::shared_ptr<Viewer>& self, CallOutcome outcome) {
             // A failed or empty list leaves the idle state without a word.
             const auto paths = result_of(std::move(outcome));
             if (!paths || !is_list(paths->root()) || paths->root().count == 0) return;
             const auto& first = items_of(paths->root())[0];
             if (!is_text(first) || first.count == 0) return;
             open_document(self, std::string(text_of(first)));
         });
}

}  // namespace

std::shared_ptr<Viewer> make_viewer(ViewerPorts ports) {
    auto viewer = std::make_shared<Viewer>();
    viewer->ports = std::move(ports);
    return viewer;
}

void open_document(const std::shared_ptr<Viewer>& viewer, std::optional<std::string> path) {
    if (path && !path->empty()) {
        read_and_load(viewer, std::move(*path), false);
        return;
    }
    call(viewer, "dialog.open", DIALOG_REQUEST,
         [](const std::shared_ptr<Viewer>& self, CallOutcome outcome) {
             if (!outcome.ok) {
                 // This open is the last one: it ends any still reading, and leaves no file to
                 // read again or to watch.
                 supersede_open(*self);
                 self->path.clear();
                 set_state(*self, ErrorState{std::string(OPEN_FAILED_MESSAGE)});
                 follow(*self, std::string());
                 self->ports.busy(false);
                 return;
             }
             // Cancelling gives null; that, the empty text or anything but one text leaves the
             // state as it was.
             auto chosen = text_result(std::move(outcome));
             if (!chosen || chosen->empty()) return;
             read_and_load(self, std::move(*chosen), false);
         });
}

void reload_document(const std::shared_ptr<Viewer>& viewer, std::function<void()> shown) {
    if (!viewer->path.empty()) read_and_load(viewer, viewer->path, true, std::move(shown));
}

const std::string& reload_path(const Viewer& viewer) {
    return viewer.path;
}

void print_document(const Viewer& viewer) {
    if (shows_document(viewer)) viewer.ports.print_frame();
}

bool shows_document(const Viewer& viewer) {
    return std::holds_alternative<ReadyState>(viewer.state);
}

const ReadyState* shown_document(const Viewer& viewer) {
    return std::get_if<ReadyState>(&viewer.state);
}

const ErrorState* shown_error(const Viewer& viewer) {
    return std::get_if<ErrorState>(&viewer.state);
}

void redraw_after_reload(Viewer& viewer, std::optional<std::string> error) {
    if (error) viewer.state = ErrorState{std::move(*error)};
    viewer.redraw = true;
}

void handle_page_event(const std::shared_ptr<Viewer>& viewer, std::string_view event) {
    if (!viewer) return;
    if (event == "viewer.drawn") {
        if (std::exchange(viewer->redraw, false)) {
            viewer->ports.show(viewer->ports.message(viewer->state));
        }
        if (viewer->started) return;
        viewer->started = true;
        start_up_open(viewer);
    } else if (event == "viewer.open") {
        open_document(viewer, std::nullopt);
    } else if (event == "viewer.print") {
        print_document(*viewer);
    }
}

}  // namespace tavrok
