// Scripts the host adds to the shell page, each in a script world of its own.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

// The script world of the host's own scripts on the shell page, apart from the page's.
inline constexpr const char* HOST_SCRIPT_WORLD = "tavrok-host";

// Adds `source` to the top frame of the app's own pages, run at document start in `world`, out
// of reach of the page's own script and of the framed document.
void add_shell_script(WebKitUserContentManager* manager, const char* source, const char* world);

}  // namespace tavrok
