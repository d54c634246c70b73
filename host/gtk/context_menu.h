// The window's context menus: in the shown document the reader's menu (reader_menu.h), in the
// shell page none at all.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

struct Host;

void install_context_menu(Host& host, WebKitUserContentManager* manager);

}  // namespace tavrok
