// Printing the shown document: the print dialog proposes the document's own name with ".pdf",
// in its folder, for "Print to File".
#pragma once

namespace tavrok {

struct Host;

// Prepares every print the view asks for, before its dialog is shown.
void install_printing(Host& host);

}  // namespace tavrok
