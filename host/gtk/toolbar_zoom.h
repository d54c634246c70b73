// Zoom is for the document: the shell page's toolbar keeps its natural size at every zoom step,
// so that it stays one row and leaves the window to the document.
#pragma once

namespace tavrok {

struct Host;

// Follows the web view's zoom level with a style sheet that scales the toolbar back.
void keep_toolbar_size(Host& host);

}  // namespace tavrok
