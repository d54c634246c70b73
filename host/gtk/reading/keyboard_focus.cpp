#include "host/gtk/reading/keyboard_focus.h"

#include <functional>
#include <string>
#include <string_view>

#include "host/core/glib_owned.h"
#include "host/gtk/page/user_script.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

// Scripts of their own world, out of reach of the page's script.
constexpr const char* FOCUS_WORLD = "tavrok-focus";

void run_in_page(WebKitWebView* view, std::string_view script) {
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                        FOCUS_WORLD, nullptr, nullptr, nullptr, nullptr);
}

struct PendingFocus {
    WebKitWebView* view;
    std::string_view script;
};

// What the view's keyboard handling asks of the window: whether the search bar is open.
struct FocusKeys {
    std::function<bool()> find_bar_open;
};

// The page's control takes the keyboard after the view: the view's own change of focus reaches
// a screen reader from an idle callback, and must not come after the control's.
void focus_in_page(WebKitWebView* view, std::string_view script) {
    if (!gtk_widget_has_focus(GTK_WIDGET(view))) gtk_widget_grab_focus(GTK_WIDGET(view));
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
            const auto& pending = *static_cast<PendingFocus*>(data);
            run_in_page(pending.view, pending.script);
            return G_SOURCE_REMOVE;
        },
        new PendingFocus{view, script},
        [](gpointer data) { delete static_cast<PendingFocus*>(data); });
}

gboolean on_view_focus_change(GtkWidget* view, GdkEventFocus* event, gpointer) {
    run_in_page(WEBKIT_WEB_VIEW(view), event->in ? RING_SHOWN_JS : RING_HIDDEN_JS);
    return FALSE;
}

// The window moves the keyboard from widget to widget, and the web view alone would be a stop
// with nothing focused in it: Tab and Shift+Tab enter the page at its first or last control.
// Leaving the page, they go on to the search bar when it is open, and round the page otherwise.
gboolean on_view_focus(GtkWidget* view, GtkDirectionType direction, gpointer data) {
    const FocusKeys& keys = *static_cast<const FocusKeys*>(data);
    if (gtk_widget_has_focus(view) && keys.find_bar_open()) return FALSE;
    const bool back =
        direction == GTK_DIR_TAB_BACKWARD || direction == GTK_DIR_UP || direction == GTK_DIR_LEFT;
    focus_in_page(WEBKIT_WEB_VIEW(view), back ? FOCUS_LAST_JS : FOCUS_FIRST_JS);
    return TRUE;
}

}  // namespace

void install_keyboard_focus(WebKitWebView* view, std::function<bool()> find_bar_open) {
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> ring{webkit_user_style_sheet_new(
        std::string(KEYBOARD_RING_CSS).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_add_style_sheet(content, ring.get());
    add_shell_script(content, std::string(TAB_INTO_FRAME_JS).c_str(), FOCUS_WORLD);
    auto* keys = new FocusKeys{std::move(find_bar_open)};
    g_object_set_data_full(G_OBJECT(view), "tavrok-focus-keys", keys,
                           [](gpointer data) { delete static_cast<FocusKeys*>(data); });
    g_signal_connect(view, "focus", G_CALLBACK(on_view_focus), keys);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(on_view_focus_change), nullptr);
    g_signal_connect(view, "focus-out-event", G_CALLBACK(on_view_focus_change), nullptr);
    gtk_widget_grab_focus(GTK_WIDGET(view));
}

void focus_shown_state(WebKitWebView* view) {
    focus_in_page(view, FOCUS_SHOWN_JS);
}

}  // namespace tavrok
