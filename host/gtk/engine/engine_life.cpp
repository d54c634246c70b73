#include "host/gtk/engine/engine_life.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "host/core/memory_limit.h"

namespace tavrok {

namespace {

// Ends the run with a non-zero exit status once the signal that found the failure has returned.
void fail_run(EngineLife& engine, std::string_view reason) {
    if (engine.failed) return;
    report_startup_failure(reason);
    engine.failed = true;
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) {
            static_cast<EngineLife*>(data)->end_run();
            return G_SOURCE_REMOVE;
        },
        &engine, nullptr);
}

// Replacements of an ended web process that may end in a row before the page is back.
constexpr int MAX_ENDS_UNSHOWN = 3;

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    EngineLife& engine = *static_cast<EngineLife*>(data);
    engine.page_shown = true;
    engine.ever_shown = true;
    engine.ends_unshown = 0;
}

// A load that another one replaced is not a failure; any other before the page was shown is.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) {
    EngineLife& engine = *static_cast<EngineLife*>(data);
    if (engine.page_shown ||
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
        return FALSE;
    }
    fail_run(engine, std::string("the window's page \"") + (uri ? uri : "") +
                         "\" could not be loaded: " + error->message);
    return TRUE;
}

// A web process that ends before the window's page was first shown cannot show the window:
// starting another would only end the same way. One that ends later is replaced and the page
// drawn as it was, unless it ran out of memory or keeps ending, when the page says so instead.
// Replacements that end one after another before the page is back end the run too, rather than
// replacing them for ever.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
    EngineLife& engine = *static_cast<EngineLife*>(data);
    if (!engine.ever_shown) {
        fail_run(engine,
                 reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                     ? "the web engine's process ran out of memory before the window's page "
                       "was shown"
                     : "the web engine's process ended before the window's page was shown");
        return;
    }
    if (!engine.page_shown && ++engine.ends_unshown >= MAX_ENDS_UNSHOWN) {
        fail_run(engine, "the web engine's process keeps ending before the window's page is shown");
        return;
    }
    const bool keeps_ending = record_engine_end(engine.ends, g_get_monotonic_time());
    const std::optional<std::uint64_t> oom_kills = program_oom_kills();
    const bool killed_for_memory = oom_kills && engine.oom_kills && *oom_kills > *engine.oom_kills;
    engine.oom_kills = oom_kills;
    std::optional<std::string> failure;
    if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT || killed_for_memory) {
        failure = std::string(TOO_BIG_MESSAGE);
    } else if (keeps_ending) {
        failure = std::string(ENGINE_FAILED_MESSAGE);
    }
    engine.redraw(std::move(failure));
    engine.page_shown = false;
    engine.reloading = true;
    webkit_web_view_reload(view);
}

}  // namespace

void report_startup_failure(std::string_view reason) {
    std::fprintf(stderr, "Tavrok başlatılamadı: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
}

void watch_engine(EngineLife& engine, WebKitWebView* view) {
    engine.oom_kills = program_oom_kills();
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &engine);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &engine);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     &engine);
}

bool take_engine_reload(EngineLife& engine) {
    return std::exchange(engine.reloading, false);
}

}  // namespace tavrok
