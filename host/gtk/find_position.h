// Which match the search bar is on: the view's find controller says how many matches there are
// but not which one it has selected, so the document is asked where its selection stands.
#pragma once

#include <functional>
#include <string>

namespace tavrok {

struct Host;

// Gives `done` the 1-based place of the frame's selected match of `sought` (any case) among the
// matches in the document's text, or 0 when the document has no such selection.
void locate_current_match(Host& host, const std::string& sought,
                          std::function<void(unsigned)> done);

}  // namespace tavrok
