#include "host/gtk/toolbar_zoom.h"

#include <cstdio>
#include <string>

#include "host/core/app_origin.h"
#include "host/core/glib_owned.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

using StyleSheetPtr = Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref>;

// The sheet in force, kept with the view so that the next level can take it out.
constexpr const char* SHEET_KEY = "tavrok-toolbar-zoom";

// The toolbar's own zoom undoes the view's: its text and buttons stay as large as the desktop's
// text scaling makes them, whatever the document's zoom. Lengths in rem follow the root's font
// size, which the view's zoom has already scaled, and not the toolbar's zoom: the shell's rem
// spacings of the toolbar and its buttons are scaled back by hand. The sheet is a user's, so its
// declarations must be important to win over the page's own.
StyleSheetPtr toolbar_sheet(double view_level) {
    char back[32];
    std::snprintf(back, sizeof back, "%.6f", 1 / view_level);
    const std::string source = std::string(".toolbar { --tavrok-back: ") + back +
                               "; zoom: var(--tavrok-back) !important;"
                               " gap: calc(.5rem * var(--tavrok-back)) !important;"
                               " padding: calc(.75rem * var(--tavrok-back)) calc(1rem * "
                               "var(--tavrok-back)) !important; }\n"
                               ".toolbar button { padding: calc(.45rem * var(--tavrok-back))"
                               " calc(.85rem * var(--tavrok-back)) !important; }\n";
    const std::string origin_pages = std::string(APP_ORIGIN) + "/*";
    const gchar* allow_list[] = {origin_pages.c_str(), nullptr};
    return StyleSheetPtr{
        webkit_user_style_sheet_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_STYLE_LEVEL_USER, allow_list, nullptr)};
}

void on_zoom(GObject* object, GParamSpec*, gpointer) {
    WebKitWebView* view = WEBKIT_WEB_VIEW(object);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    if (auto* old = static_cast<WebKitUserStyleSheet*>(g_object_get_data(object, SHEET_KEY))) {
        webkit_user_content_manager_remove_style_sheet(content, old);
    }
    const double level = webkit_web_view_get_zoom_level(view);
    if (level <= 0) {
        g_object_set_data(object, SHEET_KEY, nullptr);
        return;
    }
    StyleSheetPtr sheet = toolbar_sheet(level);
    webkit_user_content_manager_add_style_sheet(content, sheet.get());
    g_object_set_data_full(object, SHEET_KEY, sheet.release(), [](gpointer data) {
        webkit_user_style_sheet_unref(static_cast<WebKitUserStyleSheet*>(data));
    });
}

}  // namespace

void keep_toolbar_size(Host& host) {
    g_signal_connect(host.view, "notify::zoom-level", G_CALLBACK(on_zoom), nullptr);
}

}  // namespace tavrok
