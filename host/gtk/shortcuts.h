// The window's keys and Ctrl+scroll.
//
// Ctrl+F, F3, Shift+F3, Enter, Shift+Enter and Escape: the search bar.
// Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+scroll: the view's zoom, for this run only.
// Ctrl+O: open a document through the dialog. Ctrl+P: print the shown document.
// F5 and Ctrl+R: read the shown document again. F9: show or hide the outline. Ctrl+W and Ctrl+Q:
// close the window.
#pragma once

namespace tavrok {

struct Host;

void install_shortcuts(Host& host);

}  // namespace tavrok
