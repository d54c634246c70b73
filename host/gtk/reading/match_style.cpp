#include "host/gtk/reading/match_style.h"

#include "host/core/glib_owned.h"

namespace tavrok {

void mark_current_match(WebKitUserContentManager* manager) {
    // White on #c64600 is 4.9:1; #c64600 stands out by at least 3:1 against the document's light
    // (#f6f7f9, #fff) and dark (#121418) backgrounds.
    constexpr const char* SOURCE = "::selection { background-color: #c64600; color: #fff; }";
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{
        webkit_user_style_sheet_new(SOURCE, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    webkit_user_content_manager_add_style_sheet(manager, sheet.get());
}

}  // namespace tavrok
