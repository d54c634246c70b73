// Finding text in the framed document alone. The web view's own find controller searches every
// frame of the view, the shell page's toolbar with its file label, title and buttons included,
// so the search runs as a script of the host's own, in a script world of its own on the shell
// page, that reaches into the frame: it marks the matches with highlights (the style of which
// comes from a host style sheet), selects the current one and scrolls it into view. The framed
// document itself is not changed.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace tavrok {

// What a search or a step found: the text searched for, how many matches the document has
// (counted up to one past the limit of the search) and which of them is current, from 1; 0 when
// there is none.
struct FrameFindResult {
    std::string text;
    unsigned count = 0;
    unsigned current = 0;
};

// None when the script could not run (no document in the frame, the view gone).
using FrameFindDone = std::function<void(std::optional<FrameFindResult>)>;

// Adds the script and the highlight style to the pages the manager serves.
void install_frame_find(WebKitUserContentManager* manager);

// Searches the framed document for `text` in any case, marks every match (at most `limit` + 1
// of them) and makes the first one at or below the top of the visible part current.
void frame_find_search(WebKitWebView* view, const std::string& text, unsigned limit,
                       FrameFindDone done);

// Makes the next or the previous match current, wrapping round at either end.
void frame_find_step(WebKitWebView* view, bool forward, FrameFindDone done);

// Removes the highlights, and the selection of the current match while it holds nothing else.
void frame_find_finish(WebKitWebView* view);

}  // namespace tavrok
