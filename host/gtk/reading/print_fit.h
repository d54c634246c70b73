// Printed tables sized by what they need: a table of a few short columns prints at the print size,
// and a wide one only as much smaller as it takes to fit the page's width.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

// Right before the frame's document is printed: measures each of its tables at the print size,
// for the print style sheet (frame_style.css) to scale it to the page.
void fit_tables_for_print(WebKitWebView* view);

}  // namespace tavrok
