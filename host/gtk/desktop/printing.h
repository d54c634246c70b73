// Printing the shown document: the print dialog proposes the document's own name with ".pdf",
// in its folder, for "Print to File"; a print that fails (the file cannot be written, the web
// process ends under it) is said in a message dialog, and what it had written is removed.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "viewer/viewer.h"

namespace tavrok {

// The message dialog's first line, and its second when the web process ended under the print;
// otherwise the second is the engine's own reason.
inline constexpr const char* PRINT_FAILED_TEXT = "Belge yazdırılamadı.";
inline constexpr const char* PRINT_ENGINE_ENDED_TEXT =
    "Belgeyi çizen web süreci yazdırma sırasında sona erdi.";

// Prepares every print the view asks for, before its dialog is shown, for the document that the
// viewer of the page shows then.
void install_printing(WebKitWebView* view, const std::shared_ptr<Viewer>& viewer);

}  // namespace tavrok
