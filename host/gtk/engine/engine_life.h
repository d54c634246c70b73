// The life of the web process under the window: a shell page that cannot be shown ends the run
// with a diagnostic; a web process that ends later is replaced, and the page drawn again as the
// viewer holds it.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/engine_ends.h"

namespace tavrok {

struct EngineLife {
    // Closes the window, once the signal that found the run cannot go on has returned.
    std::function<void()> end_run;
    // The shell page is loaded again: the viewer draws its state, or the error, once it is back.
    std::function<void(std::optional<std::string> error)> redraw;
    bool failed = false;  // the run ends with a failure, said on standard error
    EngineEnds ends;
    bool page_shown = false;  // the shell page has loaded in the web process running now
    bool ever_shown = false;  // the shell page has loaded once: a later end is no start-up failure
    int ends_unshown = 0;     // the web processes in a row that ended before the page loaded
    bool reloading = false;   // the shell page is loaded again for a web process that ended
    std::optional<std::uint64_t> oom_kills;  // the control group's out-of-memory kills so far
};

// Prints why the window cannot be shown on standard error.
void report_startup_failure(std::string_view reason);

// Watches the view's web process and its loads of the shell page; before the first load.
void watch_engine(EngineLife& engine, WebKitWebView* view);

// Whether the load of the shell page that commits now replaces one whose web process ended, so
// that its viewer is kept. Called once for each committed load of the shell page.
bool take_engine_reload(EngineLife& engine);

}  // namespace tavrok
