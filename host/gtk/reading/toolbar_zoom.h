// Zoom is for the document: the shell page's toolbar keeps its natural size at every zoom step,
// so that it stays one row and leaves the window to the document.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

// Follows the web view's zoom level with a style sheet that scales the toolbar back.
void keep_toolbar_size(WebKitWebView* view);

}  // namespace tavrok
