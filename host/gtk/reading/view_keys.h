// WebKit takes a key in two passes: the view sends it to the web process and, when the page
// leaves it unhandled, sends it through the window once more, for the view to pass on to GTK. If
// the keyboard has moved on meanwhile (Ctrl pressed in the page, then F opening the search bar),
// that second pass reaches another widget, and the view still waits for it: it would pass the next
// key it gets on to GTK unseen by the page, so that a Tab left the page or an arrow did not
// scroll it. The window gives such a returning key back to the view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace tavrok {

// Notes the keys `view` sends to the web process, and has `window` give a returning one back,
// telling `returned` each time it does.
void keep_view_keys_in_step(GtkWidget* window, WebKitWebView* view, std::function<void()> returned);

}  // namespace tavrok
