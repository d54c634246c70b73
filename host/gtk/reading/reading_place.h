// The reader's place in the frame's document, kept across a reload of the document: F5, Ctrl+R
// and a change of the file on disk show the new content where the reader was.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "viewer/viewer.h"

namespace tavrok {

// Notes where the frame's document is scrolled to, then opens the document again; once the new
// document has loaded in the frame, it is scrolled to the same place, or as near as its length
// allows. Also in the error state, where the path that failed is opened again.
void reload_keeping_place(WebKitWebView* view, const std::shared_ptr<Viewer>& viewer);

}  // namespace tavrok
