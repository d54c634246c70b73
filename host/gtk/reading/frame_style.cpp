/*
 * Installs the host's reading and print style sheet on a content manager, and runs the script that
 * marks wide tables in the host's script world. The sheet is added once per manager.
 * box_wide_tables runs after each state reaches the page, without waiting for any result.
 */
#include "host/gtk/reading/frame_style.h"

#include "host/core/glib_owned.h"
#include "host/gtk/page/user_script.h"
#include "host_scripts.h"

namespace tavrok {

void install_frame_style(WebKitUserContentManager* manager) {
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{
        webkit_user_style_sheet_new(FRAME_STYLE_CSS.data(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    webkit_user_content_manager_add_style_sheet(manager, sheet.get());
}

void box_wide_tables(WebKitWebView* view) {
    webkit_web_view_call_async_javascript_function(
        view, BOX_WIDE_TABLES_JS.data(), static_cast<gssize>(BOX_WIDE_TABLES_JS.size()), nullptr,
        HOST_SCRIPT_WORLD, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavrok
