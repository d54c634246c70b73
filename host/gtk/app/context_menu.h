// The window's context menus: in the shown document the reader's menu (reader_menu.h), in the
// shell page none at all.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

// The reader's menu activates the actions "find" and "outline" of `commands`, the window's.
void install_context_menu(WebKitWebView* view, WebKitUserContentManager* manager,
                          GActionMap* commands);

}  // namespace tavrok
