// Printing the shown document: the print dialog proposes the document's own name with ".pdf",
// in its folder, for "Print to File".
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "viewer/viewer.h"

namespace tavrok {

// Prepares every print the view asks for, before its dialog is shown, for the document that the
// viewer of the page shows then.
void install_printing(WebKitWebView* view, const std::shared_ptr<Viewer>& viewer);

}  // namespace tavrok
