// A library that scripts/bench preloads into a viewer program to time its launch from outside,
// the same way for `tavrok` and for the bare window, without a line of either program knowing.
//
// It takes over the main loop, gtk_main for a plain GTK program and g_application_run for an
// application, whose window appears when it is activated: once the window is there it finds its
// web view and, when
// the first page has loaded, asks the page (after its next painted frame) whether the shell is
// drawn, then waits for a document frame to load and paint. Each milestone goes to standard
// error as "launch-milestone NAME MILLISECONDS", counted from TAVROK_PROBE_START (nanoseconds of
// the real-time clock, taken by the launcher just before it started the program). The loop ends
// after the milestone named by TAVROK_PROBE_UNTIL: "idle" or "frame".
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

struct Probe {
    long long start_ns = 0;
    bool until_frame = false;
    bool started = false;
};

// The page is drawn once the frame after a change has been painted: a task queued from the
// animation frame callback runs after that paint.
constexpr std::string_view IDLE_DRAWN = R"(
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return document.getElementById("root").childElementCount;
)";

constexpr std::string_view FRAME_SHOWN = R"(
const find = () => document.querySelector("iframe.viewer");
const frame = find() ?? await new Promise((resolve) => {
  new MutationObserver((_, observer) => {
    const found = find();
    if (found) { observer.disconnect(); resolve(found); }
  }).observe(document, { childList: true, subtree: true });
});
const doc = frame.contentDocument;
if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return frame.contentDocument.body.childElementCount;
)";

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Ends the loop the program runs: an application's, or the plain GTK one.
void end_run() {
    if (GApplication* application = g_application_get_default()) {
        g_application_quit(application);
    } else {
        gtk_main_quit();
    }
}

void report(const Probe& probe, const char* milestone) {
    std::fprintf(stderr, "launch-milestone %s %.1f\n", milestone,
                 static_cast<double>(now_ns() - probe.start_ns) / 1e6);
}

void run_script(WebKitWebView* view, std::string_view body, GAsyncReadyCallback done,
                Probe* probe) {
    webkit_web_view_call_async_javascript_function(view, body.data(),
                                                   static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, done, probe);
}

// A failed script means the milestone never came; the run ends without it.
bool finished(GObject* view, GAsyncResult* result) {
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value == nullptr) {
        std::fprintf(stderr, "launch-probe: %s\n", error->message);
        g_error_free(error);
        end_run();
        return false;
    }
    g_object_unref(value);
    return true;
}

void on_frame_shown(GObject* view, GAsyncResult* result, gpointer data) {
    if (!finished(view, result)) return;
    report(*static_cast<Probe*>(data), "frame");
    end_run();
}

void on_idle_drawn(GObject* view, GAsyncResult* result, gpointer data) {
    if (!finished(view, result)) return;
    Probe* probe = static_cast<Probe*>(data);
    report(*probe, "idle");
    if (!probe->until_frame) {
        end_run();
        return;
    }
    run_script(WEBKIT_WEB_VIEW(view), FRAME_SHOWN, on_frame_shown, probe);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    Probe* probe = static_cast<Probe*>(data);
    if (event != WEBKIT_LOAD_FINISHED || probe->started) return;
    probe->started = true;
    run_script(view, IDLE_DRAWN, on_idle_drawn, probe);
}

// The first web view inside `widget`, which may sit in boxes, overlays or other containers.
WebKitWebView* web_view_in(GtkWidget* widget) {
    if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    WebKitWebView* view = nullptr;
    for (GList* item = children; item != nullptr && view == nullptr; item = item->next) {
        view = web_view_in(GTK_WIDGET(item->data));
    }
    g_list_free(children);
    return view;
}

WebKitWebView* find_web_view() {
    GList* windows = gtk_window_list_toplevels();
    WebKitWebView* view = nullptr;
    for (GList* item = windows; item != nullptr && view == nullptr; item = item->next) {
        view = web_view_in(GTK_WIDGET(item->data));
    }
    g_list_free(windows);
    return view;
}

Probe* new_probe() {
    // Lives as long as the process: the callbacks may run until its very end.
    auto* probe = new Probe;
    const char* start = std::getenv("TAVROK_PROBE_START");
    const char* until = std::getenv("TAVROK_PROBE_UNTIL");
    probe->start_ns = start != nullptr ? std::atoll(start) : now_ns();
    probe->until_frame = until != nullptr && std::string_view(until) == "frame";
    return probe;
}

void watch_web_view(Probe* probe) {
    if (WebKitWebView* view = find_web_view()) {
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), probe);
    } else {
        std::fprintf(stderr, "launch-probe: no web view in any window\n");
    }
}

void on_activated(GApplication*, gpointer probe) {
    watch_web_view(static_cast<Probe*>(probe));
}

}  // namespace

extern "C" void gtk_main() {
    using MainLoop = void (*)();
    const auto real = reinterpret_cast<MainLoop>(dlsym(RTLD_NEXT, "gtk_main"));
    watch_web_view(new_probe());
    real();
}

extern "C" int g_application_run(GApplication* application, int argc, char** argv) {
    using Run = int (*)(GApplication*, int, char**);
    const auto real = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "g_application_run"));
    // After the program's own handler, which makes the window.
    g_signal_connect_after(application, "activate", G_CALLBACK(on_activated), new_probe());
    return real(application, argc, argv);
}
