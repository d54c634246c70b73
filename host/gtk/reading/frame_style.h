// The host's style sheet for the framed document: what the viewer adds for reading and printing,
// without changing the rendered page's text.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

// Adds the style sheet (frame_style.css) to every frame of the view, the framed document's
// included. On screen, a table scrolls in its own box with its header row in view. In print, the
// page is light on white, blocks stay whole where they fit, and a wide table is set smaller until
// it fits the page width. Documents in a right-to-left language read right to left, on screen
// and on paper.
void install_frame_style(WebKitUserContentManager* manager);

// After a state went to the page: marks, now and whenever their size changes, the tables of the
// frame's document that are wider than their column, which the style sheet boxes.
void box_wide_tables(WebKitWebView* view);

}  // namespace tavrok
