#include "host/gtk/host.h"

#include <malloc.h>

#include <string>

#include "format/utf8.h"
#include "host/core/app_origin.h"
#include "host/core/call_route.h"
#include "host/core/glib_owned.h"
#include "host/gtk/announcer.h"
#include "host/gtk/app_scheme.h"
#include "host/gtk/automation.h"
#include "host/gtk/bridge.h"
#include "host/gtk/calls.h"
#include "host/gtk/context_menu.h"
#include "host/gtk/desktop_style.h"
#include "host/gtk/frame_find.h"
#include "host/gtk/frame_style.h"
#include "host/gtk/helper_processes.h"
#include "host/gtk/keyboard_focus.h"
#include "host/gtk/match_style.h"
#include "host/gtk/printing.h"
#include "host/gtk/quit_signals.h"
#include "host/gtk/recent_documents.h"
#include "host/gtk/shortcuts.h"
#include "host/gtk/toolbar_zoom.h"
#include "host/gtk/view_keys.h"
#include "host/gtk/web_engine.h"
#include "host/gtk/window_drop.h"

namespace tavrok {

namespace {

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
                dispatch_call(host, source, name, args->root(), std::move(done));
            },
        // A search belongs to the document it was made in.
        .show =
            [&host](std::string state_json) {
                close_find_bar(host);
                prepare_gradual_showing(host, state_json.size());
                show_state(host, state_json);
                start_gradual_showing(host);
                refresh_outline(host);
                focus_shown_state(host);
                announce_shown_state(host);
                // The page now lives in the web process; what the open needed on its way here
                // (the file's text, the parse, the page's copies) goes back to the system.
                malloc_trim(0);
                if (!host.viewer) return;
                if (const ReadyState* shown = shown_document(*host.viewer)) {
                    remember_recent_document(shown->path);
                }
            },
        .print_frame = [&host] { print_frame(host); },
        .run_in_background =
            [&host](std::function<void()> work, std::function<void()> done) {
                run_in_background(host.workers.get(), std::move(work), std::move(done));
            },
        .busy = [&host](bool opening) { set_opening(host, opening); },
        .watch = [&host](std::string path) { watch_file(host, path); },
    };
}

// Every load of the shell page gets a viewer of its own, in the idle state, except one that
// replaces a page whose web process ended.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* uri = webkit_web_view_get_uri(view);
    if (take_engine_reload(host) && host.viewer) return;
    host.viewer.reset();
    // What the old page's viewer had under way or watched ends with it.
    set_opening(host, false);
    watch_file(host, std::string());
    if (uri && origin_of(uri) == APP_ORIGIN) host.viewer = make_viewer(viewer_ports(host));
    refresh_outline(host);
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

// The window is gone; the application ends with it.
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
    add_view_with_find_bar(host);
    // Into the view's box, before the outline panel puts that box into a pane of its own.
    install_announcer(host);
    add_outline_panel(host, launch.content);
    // A dropped file would otherwise replace the shell page.
    gtk_drag_dest_unset(GTK_WIDGET(host.view));
    accept_document_drops(host);
    install_shortcuts(host);
    keep_view_keys_in_step(host);
    install_keyboard_focus(host);
    keep_toolbar_size(host);
    install_context_menu(host, launch.content);
    g_signal_connect(host.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(host.view, "load-changed", G_CALLBACK(on_load_changed), &host);
    watch_engine(host);
    install_printing(host);
    install_automation(host);
    g_signal_connect(host.window, "destroy", G_CALLBACK(on_window_destroyed), &host);

    std::string page = std::string(APP_ORIGIN) + "/" + std::string(main_window.page);
    webkit_web_view_load_uri(host.view, page.c_str());
    gtk_widget_show_all(host.window);
}

}  // namespace

int run_host(int argc, char** argv) {
    Host host{.config = app_config(),
              .argv = {argv, argv + argc},
              .automation = false,
              .window = nullptr,
              .view = nullptr,
              .viewer = nullptr,
              .find_bar = {},
              .scroll_zoom = 0,
              .outline = {},
              .engine = {},
              .exit_status = 0,
              .workers = start_workers(),
              .busy = {},
              .file_watch = {},
              .gradual = {},
              .view_keys = {}};
    // Big blocks (a document's text, its page) come from and go back to the system directly,
    // rather than staying in the heap once freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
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
    GObjectPtr<WebKitWebContext> context = make_web_context();
    // One local document and no navigation: this also keeps WebKit from holding a web process
    // in its cache after the page closes, where it would outlive the window.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_app_scheme(host, context.get());
    GObjectPtr<WebKitUserContentManager> content{webkit_user_content_manager_new()};
    install_bridge(host, content.get());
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
    const QuitSignals quit_signals = quit_on_signals(host);
    // The host reads the document paths from the command line itself: GApplication gets none of
    // it, so that it neither parses nor rejects anything there.
    const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    host.viewer.reset();
    application.reset();
    content.reset();
    context.reset();
    wait_for_helper_processes();
    return host.exit_status != 0 ? host.exit_status : status;
}

}  // namespace tavrok
