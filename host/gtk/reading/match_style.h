// The current search match stands out: the find controller selects it, and a selection in a view
// without the keyboard (the search entry has it) is otherwise drawn in a faint grey.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

// Gives every selection in the view, the current match among them, a colour that shows against
// the page and the other matches in the light and the dark appearance.
void mark_current_match(WebKitUserContentManager* manager);

}  // namespace tavrok
