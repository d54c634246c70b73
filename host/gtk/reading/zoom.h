// The document's zoom, for this run only: a step in or out, back to 100%, and Ctrl+scroll.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

enum class ZoomStep { in, out, reset };

void zoom_view(WebKitWebView* view, ZoomStep step);

// Ctrl with the wheel zooms the view: a notch is a step, and a touchpad's finer movement adds up
// to steps.
void zoom_with_wheel(WebKitWebView* view);

}  // namespace tavrok
