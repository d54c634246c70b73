// A library that scripts/bench preloads into a viewer program to time its launch from outside,
// the same way for `tavrok` and for the bare window, without a line of either program knowing.
//
// It takes over the main loop, gtk_main for a plain GTK program and g_application_run for an
// application, whose window appears when it is activated: once the window is there it finds its
// web view and, when
// the first page has loaded, asks the page (after its next painted frame) whether the shell is
// drawn, then waits for a document frame to load and paint. Each milestone goes to standard
// error as "launch-milestone NAME MILLISECONDS", counted from TAVROK_PROBE_START (nanoseconds of
// the real-time clock, taken by the launcher just before it started the program), followed by
// "launch-pss NAME KILOBYTES", the program's proportional set size then. The loop ends
// a second after the milestone named by TAVROK_PROBE_UNTIL ("idle" or "frame"), once the set
// size has been reported again as "launch-pss-settled NAME KILOBYTES": what a window loads
// only after its first paint (the rasterizer's compiler, for one) is in the idle figure then
// as it is in the document's, so that their difference is what the document costs.
//
// While it waits for a frame it also reports when the page was handed to the web process
// ("handover": the last script call carrying more than PAGE_CALL_BYTES) and when the document's
// first screen appeared on the display ("paint"). The page itself cannot say when it painted: the
// web process that would run its script is the one busy with the frame. So the probe looks at the
// window's pixels every few milliseconds from the UI process, for the dark text of the document's
// heading where the document frame shows it; nothing else drawn there at that time is that dark.
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <time.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/core/glib_owned.h"

namespace {

struct Probe {
    long long start_ns = 0;
    bool until_frame = false;
    bool started = false;
    WebKitWebView* view = nullptr;
    long long handover_ns = 0;
    bool painted = false;
    bool frame_shown = false;
};

// The one probe of the process, for the script calls taken over below.
Probe* the_probe = nullptr;

// Ends the loop the program runs: an application's, or the plain GTK one.
void end_run() {
    if (GApplication* application = g_application_get_default()) {
        g_application_quit(application);
    } else {
        gtk_main_quit();
    }
}

// A script call this long carries a page.
constexpr std::size_t PAGE_CALL_BYTES = 100'000;

// Where the top of a document's page stands in the window's web view (the page's column is 720
// pixels wide, centred in the 960 pixels of the window, below the shell's toolbar), and how many
// pixels of the document's own text colour there count as its first screen.
constexpr int HEADING_LEFT = 120;
constexpr int HEADING_TOP = 70;
constexpr int HEADING_WIDTH = 720;
constexpr int HEADING_HEIGHT = 200;
constexpr long HEADING_DARK_PIXELS = 300;
constexpr guint PAINT_POLL_MS = 15;
constexpr guint FIRST_SCREEN_GRACE_MS = 5000;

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

// The process's proportional set size in kilobytes (its own pages, and its share of the pages it
// shares), or -1 when the system does not say.
long proportional_set_kb() {
    std::FILE* rollup = std::fopen("/proc/self/smaps_rollup", "r");
    if (rollup == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, rollup) != nullptr) {
        if (std::sscanf(line, "Pss: %ld kB", &kb) != 1) kb = -1;
    }
    std::fclose(rollup);
    return kb;
}

void report_at(const Probe& probe, const char* milestone, long long at_ns) {
    std::fprintf(stderr, "launch-milestone %s %.1f\n", milestone,
                 static_cast<double>(at_ns - probe.start_ns) / 1e6);
    std::fprintf(stderr, "launch-pss %s %ld\n", milestone, proportional_set_kb());
}

void report(const Probe& probe, const char* milestone) {
    report_at(probe, milestone, now_ns());
}

constexpr guint SETTLE_MS = 1000;

// Reports the set size once the process has settled after `milestone`, then ends the loop.
void settle_and_end(const char* milestone) {
    g_timeout_add(
        SETTLE_MS,
        [](gpointer data) {
            std::fprintf(stderr, "launch-pss-settled %s %ld\n", static_cast<const char*>(data),
                         proportional_set_kb());
            end_run();
            return G_SOURCE_REMOVE;
        },
        const_cast<char*>(milestone));
}

// How many pixels of the heading's place are as dark as the document's text (the shell's idle
// and muted texts are lighter).
long dark_pixels_of_heading(WebKitWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GdkWindow* window = gtk_widget_get_window(top);
    int x = 0;
    int y = 0;
    if (window == nullptr || !gtk_widget_translate_coordinates(GTK_WIDGET(view), top, HEADING_LEFT,
                                                               HEADING_TOP, &x, &y)) {
        return 0;
    }
    const tavrok::GObjectPtr<GdkPixbuf> held{
        gdk_pixbuf_get_from_window(window, x, y, HEADING_WIDTH, HEADING_HEIGHT)};
    GdkPixbuf* shot = held.get();
    if (shot == nullptr) return 0;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    long dark = 0;
    for (int row = 0; row < gdk_pixbuf_get_height(shot); ++row) {
        for (int column = 0; column < gdk_pixbuf_get_width(shot); ++column) {
            const guchar* p = pixels + row * stride + column * channels;
            dark += p[0] < 0x50 && p[1] < 0x50 && p[2] < 0x50;
        }
    }
    return dark;
}

gboolean look_for_first_screen(gpointer data) {
    Probe* probe = static_cast<Probe*>(data);
    if (probe->handover_ns == 0) return G_SOURCE_CONTINUE;
    if (dark_pixels_of_heading(probe->view) < HEADING_DARK_PIXELS) return G_SOURCE_CONTINUE;
    probe->painted = true;
    report_at(*probe, "handover", probe->handover_ns);
    report(*probe, "paint");
    if (probe->frame_shown) settle_and_end("frame");
    return G_SOURCE_REMOVE;
}

void note_call(std::size_t bytes) {
    if (the_probe != nullptr && !the_probe->painted && bytes > PAGE_CALL_BYTES) {
        the_probe->handover_ns = now_ns();
    }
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
    Probe* probe = static_cast<Probe*>(data);
    report(*probe, "frame");
    probe->frame_shown = true;
    if (probe->painted) {
        settle_and_end("frame");
        return;
    }
    // The frame that the page has painted may not have reached the display yet; a run whose
    // first screen never shows ends after a while without it.
    g_timeout_add(
        FIRST_SCREEN_GRACE_MS,
        [](gpointer) {
            settle_and_end("frame");
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

void on_idle_drawn(GObject* view, GAsyncResult* result, gpointer data) {
    if (!finished(view, result)) return;
    Probe* probe = static_cast<Probe*>(data);
    report(*probe, "idle");
    if (!probe->until_frame) {
        settle_and_end("idle");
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
    the_probe = probe;
    return probe;
}

void watch_web_view(Probe* probe) {
    if (WebKitWebView* view = find_web_view()) {
        probe->view = view;
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), probe);
        if (probe->until_frame) g_timeout_add(PAINT_POLL_MS, look_for_first_screen, probe);
    } else {
        std::fprintf(stderr, "launch-probe: no web view in any window\n");
    }
}

void on_activated(GApplication*, gpointer probe) {
    watch_web_view(static_cast<Probe*>(probe));
}

}  // namespace

// The two ways a page reaches the web process, taken over to see when it goes.
extern "C" void webkit_web_view_evaluate_javascript(WebKitWebView* view, const char* script,
                                                    gssize length, const char* world,
                                                    const char* source_uri,
                                                    GCancellable* cancellable,
                                                    GAsyncReadyCallback done, gpointer data) {
    using Real = void (*)(WebKitWebView*, const char*, gssize, const char*, const char*,
                          GCancellable*, GAsyncReadyCallback, gpointer);
    const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "webkit_web_view_evaluate_javascript"));
    note_call(length < 0 ? std::strlen(script) : static_cast<std::size_t>(length));
    real(view, script, length, world, source_uri, cancellable, done, data);
}

extern "C" void webkit_web_view_call_async_javascript_function(
    WebKitWebView* view, const char* body, gssize length, GVariant* arguments, const char* world,
    const char* source_uri, GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
    using Real = void (*)(WebKitWebView*, const char*, gssize, GVariant*, const char*, const char*,
                          GCancellable*, GAsyncReadyCallback, gpointer);
    const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "webkit_web_view_call_async_javascript_function"));
    note_call(arguments != nullptr ? g_variant_get_size(arguments) : 0);
    real(view, body, length, arguments, world, source_uri, cancellable, done, data);
}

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
