// The viewer: the one ViewState of the shell page and the operations that change it.
//
// It runs on the thread that drives the web view. Everything it needs from the host comes
// through ViewerPorts; every call through `call` and every job given to `run_in_background`
// completes later, from the event loop, never inside the call itself. Reading a file and turning
// it into a page run in the background, so that a big file never holds that thread.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/view_state.h"

namespace tavrok {

// The outcome of a host command or shell facility, as JSON text: the result when `ok`, else the
// failure.
struct CallOutcome {
    bool ok = false;
    std::string json;
};

struct ViewerPorts {
    // Calls a host command ("read_text_file", "cli_open_paths") or a shell facility ("dialog.open")
    // exactly as a page call from the main window would, with its arguments as a JSON object.
    std::function<void(std::string name, std::string args_json,
                       std::function<void(CallOutcome)> done)>
        call;
    // Sends the state to the page, which redraws, as the message that `message` made of it.
    std::function<void(std::string message)> show;
    // Asks the web view to print the document of the frame.
    std::function<void()> print_frame;
    // Runs `work` on another thread, then `done` on the viewer's thread from its event loop.
    // When the program ends first, either may never run.
    std::function<void(std::function<void()> work, std::function<void()> done)> run_in_background;
    // An open began reading a file (true), or the opens under way have ended (false): the last one
    // has set the state, which `show` has been given just before.
    std::function<void(bool opening)> busy;
    // The file to be watched for changes from now on in place of any watched before: the shown
    // document's, or the one a reload of it found broken; the empty text when there is none.
    std::function<void(std::string path)> watch;
    // Makes, of the state, the message that `show` sends (carrying state_json(state)). For an
    // open it runs on the worker, after the page is made, so that a big page is written into its
    // message there and the viewer's thread only sends it: it must be safe on any thread.
    std::function<std::string(const ViewState& state)> message;
    // The largest page, in bytes, that the web engine can show here; a bigger one ends the open
    // in the error state with TOO_BIG_MESSAGE before its message is made or sent, so that neither
    // this process nor the web process takes many times its size in memory for nothing.
    std::size_t largest_page = std::numeric_limits<std::size_t>::max();
};

struct Viewer;

// A viewer in the idle state, for one load of the shell page.
std::shared_ptr<Viewer> make_viewer(ViewerPorts ports);

// Opens a document: the one at `path`, or, without a path or with the empty text, the one the
// user picks in the open dialog. Completes later, after it has set the state or left it: a
// cancelled dialog changes nothing, and every failure becomes the error state. The last open
// wins: an open that starts reading supersedes every open still reading or processing, which then
// stops at its next step and never shows.
void open_document(const std::shared_ptr<Viewer>& viewer, std::optional<std::string> path);

// Opens again the path of the last open that read a file, the shown document's or the one whose
// open failed, reading the file anew so that its changes show; `shown` runs right after the
// state it leads to is set, unless a newer open superseded it. Without such a path it does
// nothing; the shell page itself is never loaded again.
void reload_document(const std::shared_ptr<Viewer>& viewer, std::function<void()> shown = {});

// The path that reload_document opens again; empty without one.
const std::string& reload_path(const Viewer& viewer);

// Prints the document shown in the frame. Only a viewer that shows a document prints.
void print_document(const Viewer& viewer);

// Whether a document is shown, that is whether the state is ready.
bool shows_document(const Viewer& viewer);

// The shown document, while the state is ready; null otherwise.
const ReadyState* shown_document(const Viewer& viewer);

// The shown error, while the state is error; null otherwise.
const ErrorState* shown_error(const Viewer& viewer);

// The shell page is being loaded again, its web process having ended: the viewer keeps its state,
// or takes the error state with `error` when there is one, and draws it once the new page has
// drawn, instead of running the start-up open again.
void redraw_after_reload(Viewer& viewer, std::optional<std::string> error);

// Page events, named as the shell page sends them: "viewer.drawn" after its first drawing,
// "viewer.open" for the Open button, "viewer.print" for the Print button. Others are ignored.
void handle_page_event(const std::shared_ptr<Viewer>& viewer, std::string_view event);

}  // namespace tavrok
