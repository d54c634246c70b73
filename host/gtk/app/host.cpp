#include "host/gtk/app/host.h"

#include <malloc.h>

#include <string>
#include <utility>
#include <vector>

#include "format/utf8.h"
#include "host/core/app_origin.h"
#include "host/core/call_route.h"
#include "host/core/engine_ends.h"
#include "host/core/glib_owned.h"
#include "host/core/memory_limit.h"
#include "host/gtk/app/automation_hooks.h"
#include "host/gtk/app/context_menu.h"
#include "host/gtk/app/full_screen.h"
#include "host/gtk/app/shortcuts_window.h"
#include "host/gtk/app/window_actions.h"
#include "host/gtk/desktop/desktop_style.h"
#include "host/gtk/desktop/file_watch.h"
#include "host/gtk/desktop/printing.h"
#include "host/gtk/desktop/quit_signals.h"
#include "host/gtk/desktop/recent_documents.h"
#include "host/gtk/desktop/window_drop.h"
#include "host/gtk/engine/background.h"
#include "host/gtk/engine/engine_life.h"
#include "host/gtk/engine/helper_processes.h"
#include "host/gtk/engine/private_cache.h"
#include "host/gtk/engine/sandbox_notice.h"
#include "host/gtk/engine/web_engine.h"
#include "host/gtk/page/app_scheme.h"
#include "host/gtk/page/bridge.h"
#include "host/gtk/page/calls.h"
#include "host/gtk/reading/announcer.h"
#include "host/gtk/reading/busy_indicator.h"
#include "host/gtk/reading/find_bar.h"
#include "host/gtk/reading/frame_find.h"
#include "host/gtk/reading/frame_style.h"
#include "host/gtk/reading/gradual_showing.h"
#include "host/gtk/reading/keyboard_focus.h"
#include "host/gtk/reading/match_style.h"
#include "host/gtk/reading/outline_panel.h"
#include "host/gtk/reading/print_fit.h"
#include "host/gtk/reading/reading_place.h"
#include "host/gtk/reading/toolbar_zoom.h"
#include "host/gtk/reading/view_keys.h"
#include "host/gtk/reading/zoom.h"

namespace tavrok {

namespace {

// The viewer shows that the web process kept ending under its document, which a reload, in a new
// web process, may mend.
bool engine_failed(const Viewer& viewer) {
    const ErrorState* error = shown_error(viewer);
    return error && error->message == ENGINE_FAILED_MESSAGE;
}

// GTK does not say why it found no display, so the reason is put together here.
std::string display_failure_reason() {
    const char* x11 = g_getenv("DISPLAY");
    const char* wayland = g_getenv("WAYLAND_DISPLAY");
    std::string tried;
    for (const char* name : {x11, wayland}) {
        if (!name || !*name) continue;
        tried += tried.empty() ? "" : " or ";
        tried += '"' + std::string(name) + '"';
    }
    if (tried.empty()) return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
    return "cannot open the display " + tried;
}

GObjectPtr<GdkPixbuf> window_icon(std::span<const std::uint8_t> png) {
    GObjectPtr<GInputStream> stream{
        g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr)};
    return GObjectPtr<GdkPixbuf>{gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr)};
}

void sign(const Host& host, std::string_view line) {
    if (host.signs) host.signs(line);
}

bool shows_document(const Host& host) {
    return host.viewer && shows_document(*host.viewer);
}

ViewerPorts viewer_ports(Host& host) {
    return ViewerPorts{
        .call =
            [&host](std::string name, std::string args_json,
                    std::function<void(CallOutcome)> done) {
                // Text that is not UTF-8 is read as the empty text, which is no JSON value.
                Expected<JsonDocument, JsonError> args =
                    parse_json(is_valid_utf8(args_json) ? std::move(args_json) : std::string());
                if (!args || !is_plain_object(args->root())) {
                    complete_later(std::move(done),
                                   call_failure("the arguments must be a JSON object"));
                    return;
                }
                CallSource source{.window_label = host.config.main_window.label,
                                  .origin = APP_ORIGIN};
                dispatch_call(*host.page, source, name, args->root(), std::move(done));
            },
        // A search belongs to the document it was made in. The reader's place in that document
        // is noted before anything changes how it is laid out.
        .show =
            [&host](std::string message) {
                note_reading_place(*host.place);
                close_find_bar(*host.find_bar);
                prepare_gradual_showing(*host.gradual, host.view, shows_document(host),
                                        message.size());
                show_state(host.view, message);
                start_gradual_showing(*host.gradual, host.view);
                box_wide_tables(host.view);
                if (host.viewer) follow_reading_place(*host.place, *host.viewer);
                refresh_outline(*host.outline);
                focus_shown_state(host.view);
                if (host.viewer && engine_failed(*host.viewer)) {
                    hint_at_error(host.view, ENGINE_RETRY_HINT);
                }
                announce_shown_state(host.view, host.window);
                // The page now lives in the web process; what the open needed on its way here
                // (the file's text, the parse, the page's copies) goes back to the system.
                malloc_trim(0);
                if (!host.viewer) return;
                if (const ReadyState* shown = shown_document(*host.viewer)) {
                    remember_recent_document(shown->path);
                }
            },
        // The tables are measured for the page first, by the host's style sheet for print.
        .print_frame =
            [&host] {
                fit_tables_for_print(host.view);
                print_frame(host.view);
            },
        .run_in_background =
            [&host](std::function<void()> work, std::function<void()> done) {
                run_in_background(host.workers->pool.get(), std::move(work), std::move(done));
            },
        .busy =
            [&host](bool opening) {
                set_opening(*host.busy, opening, shows_document(host));
                sign(host, opening ? "open started" : "open ended");
            },
        .watch =
            [&host](std::string path) {
                watch_file(*host.file_watch, path);
                sign(host, path.empty() ? "watch none" : "watch " + path);
            },
        .message = state_message,
        .largest_page = largest_page_bytes(web_memory_limit_mib(program_memory_bytes())),
    };
}

// Every load of the shell page gets a viewer of its own, in the idle state, except one that
// replaces a page whose web process ended.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* uri = webkit_web_view_get_uri(view);
    if (take_engine_reload(*host.engine) && host.viewer) return;
    host.viewer.reset();
    // What the old page's viewer had under way or watched ends with it.
    set_opening(*host.busy, false, false);
    watch_file(*host.file_watch, std::string());
    if (uri && origin_of(uri) == APP_ORIGIN) host.viewer = make_viewer(viewer_ports(host));
    refresh_outline(*host.outline);
}

// Only the app's own pages and the frame's document are loaded; a dropped file, a link or a
// page that asks for a new window goes nowhere.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
        is_allowed_navigation(uri)) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

// Escape answers only while the window has something to leave (the search bar, full screen);
// otherwise it goes on to the page.
void let_escape_answer(Host& host) {
    enable_window_command(GTK_APPLICATION_WINDOW(host.window), "escape",
                          find_bar_open(*host.find_bar) || is_full_screen(host.window));
}

void on_search_mode(GObject*, GParamSpec*, gpointer data) {
    let_escape_answer(*static_cast<Host*>(data));
}

// Ends the run, as closing the window does. The window is only hidden here, and destroyed once
// the main loop has stopped (at the end of run_host): answers that are still on their way from the
// web process (an outline, a search, a paint), or a print dialog's own loop unwinding, then meet
// the widgets they were asked for, not freed ones.
gboolean on_window_delete(GtkWidget* window, GdkEvent*, gpointer) {
    gtk_widget_hide(window);
    g_application_quit(G_APPLICATION(gtk_window_get_application(GTK_WINDOW(window))));
    return TRUE;
}

void close_window(const Host& host) {
    if (host.window) gtk_window_close(GTK_WINDOW(host.window));
}

// The window's keys, as its commands.
void add_commands(Host& host) {
    GtkApplicationWindow* window = GTK_APPLICATION_WINDOW(host.window);
    WebKitWebView* view = host.view;
    auto close = [&host] { close_window(host); };
    add_window_commands(
        window, {
                    {"app.open",
                     [&host] {
                         if (host.viewer) open_document(host.viewer, std::nullopt);
                     }},
                    {"win.print",
                     [&host] {
                         if (host.viewer) print_document(*host.viewer);
                     }},
                    {"win.reload", [&host] { reload_keeping_place(*host.place, host.viewer); }},
                    {"win.outline", [&host] { toggle_outline(*host.outline); }},
                    {"win.find", [&host] { open_find_bar(*host.find_bar); }},
                    {"win.find-next", [&host] { find_next(*host.find_bar); }},
                    {"win.find-previous", [&host] { find_previous(*host.find_bar); }},
                    {"win.escape",
                     [&host] {
                         if (find_bar_open(*host.find_bar)) {
                             close_find_bar(*host.find_bar);
                         } else {
                             gtk_window_unfullscreen(GTK_WINDOW(host.window));
                         }
                     }},
                    {"win.zoom-in", [view] { zoom_view(view, ZoomStep::in); }},
                    {"win.zoom-out", [view] { zoom_view(view, ZoomStep::out); }},
                    {"win.zoom-reset", [view] { zoom_view(view, ZoomStep::reset); }},
                    {"win.fullscreen", [&host] { toggle_full_screen(host.window); }},
                    {"win.close", close},
                    {"app.quit", close},
                });
    add_shortcuts_window(window);
    let_escape_answer(host);
    follow_full_screen(host.window, [&host] { let_escape_answer(host); });
    g_signal_connect(host.find_bar->bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode),
                     &host);
    zoom_with_wheel(view);
}

// The window is gone, as the run ends.
void on_window_destroyed(GtkWidget*, gpointer data) {
    static_cast<Host*>(data)->window = nullptr;
}

// What the application's activation needs besides the host: the web context and the content
// manager, made before the application runs.
struct Launch {
    Host& host;
    WebKitWebContext* context;
    WebKitUserContentManager* content;
};

// Makes the one window with its web view and loads the shell page into it.
void on_activate(GtkApplication* application, gpointer data) {
    Launch& launch = *static_cast<Launch*>(data);
    Host& host = launch.host;
    const WindowConfig& main_window = host.config.main_window;
    host.window = gtk_application_window_new(application);
    gtk_window_set_title(GTK_WINDOW(host.window), std::string(main_window.title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(host.window), main_window.width, main_window.height);
    host.view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", launch.context, "user-content-manager", launch.content,
        "is-controlled-by-automation", host.automation ? TRUE : FALSE, nullptr));
    restrict_view_settings(webkit_web_view_get_settings(host.view));
    paint_view_like_shell(host.window, host.view);
    add_view_with_find_bar(*host.find_bar, host.window, host.view, host.viewer,
                           view_with_busy_indicator(*host.busy, host.view, host.window));
    // Into the view's box, before the outline panel puts that box into a pane of its own.
    install_announcer(host.window);
    add_outline_panel(*host.outline, host.window, host.view, host.viewer, launch.content);
    install_reading_place(*host.place, host.view, launch.content);
    host.place->signs = [&host](std::string_view line) { sign(host, line); };
    // A dropped file would otherwise replace the shell page.
    gtk_drag_dest_unset(GTK_WIDGET(host.view));
    accept_document_drops(host.window, host.viewer);
    add_commands(host);
    keep_view_keys_in_step(host.window, host.view, [&host] { sign(host, "view key returned"); });
    install_keyboard_focus(host.view, [&host] { return find_bar_open(*host.find_bar); });
    keep_toolbar_size(host.view);
    install_context_menu(host.view, launch.content, G_ACTION_MAP(host.window));
    g_signal_connect(host.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(host.view, "load-changed", G_CALLBACK(on_load_changed), &host);
    host.engine->end_run = [&host] { close_window(host); };
    host.engine->redraw = [&host](std::optional<std::string> error) {
        if (host.viewer) redraw_after_reload(*host.viewer, std::move(error));
        host.place->after_engine_end = true;
    };
    watch_engine(*host.engine, host.view);
    install_printing(host.view, host.viewer);
    host.file_watch->reread = [&host] { reload_keeping_place(*host.place, host.viewer); };
    host.file_watch->gone = [&host] { sign(host, "watch gone"); };
    host.sandbox_notice = add_sandbox_notice(host.window);
    install_automation(host);
    g_signal_connect(host.window, "delete-event", G_CALLBACK(on_window_delete), nullptr);
    g_signal_connect(host.window, "destroy", G_CALLBACK(on_window_destroyed), &host);

    std::string page = std::string(APP_ORIGIN) + "/" + std::string(main_window.page);
    webkit_web_view_load_uri(host.view, page.c_str());
    gtk_widget_show_all(host.window);
}

}  // namespace

int run_host(int argc, char** argv) {
    const PrivateCache engine_cache;
    Host host{.config = app_config(),
              .argv = {argv, argv + argc},
              .automation = false,
              .window = nullptr,
              .view = nullptr,
              .sandbox_notice = nullptr,
              .viewer = nullptr,
              .page = nullptr,
              .find_bar = std::make_unique<FindBar>(),
              .outline = std::make_unique<OutlinePanel>(),
              .engine = std::make_unique<EngineLife>(),
              .workers = std::make_unique<Workers>(start_workers()),
              .busy = std::make_unique<BusyIndicator>(),
              .file_watch = std::make_unique<FileWatch>(),
              .gradual = std::make_unique<GradualShowing>(),
              .place = std::make_unique<ReadingPlace>(),
              .signs = {}};
    const PageReach page{.config = host.config,
                         .argv = host.argv,
                         .window = host.window,
                         .view = host.view,
                         .viewer = host.viewer};
    host.page = &page;
    // Big blocks (a document's text, its page) come from and go back to the system directly,
    // rather than staying in the heap once freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (const auto refusal = root_refusal()) {
        report_startup_failure(*refusal);
        return 1;
    }
    // GTK's own options are not read: the command line carries only document paths.
    g_set_prgname(std::string(host.config.product.package_name).c_str());
    g_set_application_name(std::string(host.config.product.product_name).c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
        report_startup_failure(display_failure_reason());
        return 1;
    }
    follow_desktop_style();
    host.automation = wants_automation(host);
    if (GObjectPtr<GdkPixbuf> icon = window_icon(window_icon_png())) {
        gtk_window_set_default_icon(icon.get());
    }

    if (const auto failure = sandbox_failure()) {
        report_startup_failure(*failure);
        return 1;
    }
    report_sandbox_off();
    GObjectPtr<WebKitWebContext> context = make_web_context();
    // One local document and no navigation: this also keeps WebKit from holding a web process
    // in its cache after the page closes, where it would outlive the window.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_app_scheme(host.config, context.get());
    GObjectPtr<WebKitUserContentManager> content{webkit_user_content_manager_new()};
    install_bridge(page, content.get());
    install_frame_find(content.get());
    install_frame_style(content.get());
    mark_current_match(content.get());
    allow_automation(host, context.get());

    // Named as its desktop entry, so that the desktop matches the window to it; every launch
    // keeps a window of its own.
    GObjectPtr<GtkApplication> application{gtk_application_new(
        std::string(host.config.product.identifier).c_str(), G_APPLICATION_NON_UNIQUE)};
    Launch launch{.host = host, .context = context.get(), .content = content.get()};
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &launch);
    // As when the window is closed: its end ends the run.
    const QuitSignals quit_signals([&host] { close_window(host); });
    // The host reads the document paths from the command line itself: GApplication gets none of
    // it, so that it neither parses nor rejects anything there.
    const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    // Noted while the sandbox's processes still hang together below this one.
    std::vector<HelperProcess> helpers = helper_processes();
    // No main loop runs from here on, so no late answer can reach the window as it goes.
    if (host.window) gtk_widget_destroy(host.window);
    host.viewer.reset();
    application.reset();
    content.reset();
    context.reset();
    end_helper_processes(std::move(helpers));
    return host.engine->failed ? 1 : status;
}

}  // namespace tavrok
