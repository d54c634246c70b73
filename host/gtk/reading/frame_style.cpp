#include "host/gtk/reading/frame_style.h"

#include "host/core/glib_owned.h"
#include "host_scripts.h"

namespace tavrok {

void install_frame_style(WebKitUserContentManager* manager) {
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{
        webkit_user_style_sheet_new(FRAME_STYLE_CSS.data(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    webkit_user_content_manager_add_style_sheet(manager, sheet.get());
}

}  // namespace tavrok
