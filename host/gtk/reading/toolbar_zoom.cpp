/*
 * Keeps the shell page's toolbar at its natural size by following the view's zoom level. On each
 * change, the user style sheet added for the previous level is removed and a new one is added.
 * That sheet sets --tavrok-back to the inverse of the level, ahead of the toolbar's CSS. The sheet
 * in force is kept as data on the view under SHEET_KEY.
 */
#include "host/gtk/reading/toolbar_zoom.h"

#include <cstdio>
#include <string>

#include "host/core/app_origin.h"
#include "host/core/glib_owned.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

using StyleSheetPtr = Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref>;

// The sheet in force, kept with the view so that the next level can take it out.
constexpr const char* SHEET_KEY = "tavrok-toolbar-zoom";

StyleSheetPtr toolbar_sheet(double view_level) {
    char back[32];
    // At zoom 1.25 this writes "0.800000"; at 0.5 it writes "2.000000".
    std::snprintf(back, sizeof back, "%.6f", 1 / view_level);
    const std::string source =
        std::string(":root { --tavrok-back: ") + back + "; }\n" + std::string(TOOLBAR_ZOOM_CSS);
    // The sheet goes into top frames only, and only on pages under the app's origin.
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
    // A level of zero or below gets no sheet, and clearing the key unrefs the old one through its
    // destroy notify.
    if (level <= 0) {
        g_object_set_data(object, SHEET_KEY, nullptr);
        return;
    }
    StyleSheetPtr sheet = toolbar_sheet(level);
    webkit_user_content_manager_add_style_sheet(content, sheet.get());
    // The view's data now owns the sheet; setting the key again, or the view going away, unrefs
    // it.
    g_object_set_data_full(object, SHEET_KEY, sheet.release(), [](gpointer data) {
        webkit_user_style_sheet_unref(static_cast<WebKitUserStyleSheet*>(data));
    });
}

}  // namespace

void keep_toolbar_size(WebKitWebView* view) {
    g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_zoom), nullptr);
}

}  // namespace tavrok
