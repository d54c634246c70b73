#include "host/gtk/desktop/desktop_style.h"

#include <handy.h>

namespace tavrok {

namespace {

// The theme's own background tells the appearance whichever way it was chosen: the desktop's
// preference, a dark theme named in GTK_THEME, or a theme that is dark by itself.
bool window_is_dark(GtkWidget* window) {
    GdkRGBA background;
    if (!gtk_style_context_lookup_color(gtk_widget_get_style_context(window), "theme_bg_color",
                                        &background)) {
        return false;
    }
    const double luminance =
        0.2126 * background.red + 0.7152 * background.green + 0.0722 * background.blue;
    return luminance < 0.5;
}

void on_style_updated(GtkWidget* window, gpointer view) {
    const GdkRGBA& colour = window_is_dark(window) ? SHELL_BACKGROUND_DARK : SHELL_BACKGROUND_LIGHT;
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &colour);
}

}  // namespace

void follow_desktop_style() {
    hdy_init();
    // The style manager turns the preference into GTK's dark-theme setting, which is also what
    // the web view reports to pages as prefers-color-scheme, so the shell page and the framed
    // document restyle without a reload. With GTK_THEME set, GTK and the web view both read the
    // variant from the theme's name, and the setting must stay off not to contradict it.
    const bool theme_named = g_getenv("GTK_THEME") != nullptr;
    hdy_style_manager_set_color_scheme(
        hdy_style_manager_get_default(),
        theme_named ? HDY_COLOR_SCHEME_FORCE_LIGHT : HDY_COLOR_SCHEME_PREFER_LIGHT);
}

void paint_view_like_shell(GtkWidget* window, WebKitWebView* view) {
    on_style_updated(window, view);
    g_signal_connect_object(window, "style-updated", G_CALLBACK(on_style_updated), view,
                            G_CONNECT_DEFAULT);
}

}  // namespace tavrok
