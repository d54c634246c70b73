// WebKit takes a key in two passes: the view sends it to the web process and, when the page
// leaves it unhandled, sends it through the window once more, for the view to pass on to GTK. If
// the keyboard has moved on meanwhile (Ctrl pressed in the page, then F opening the search bar),
// that second pass reaches another widget, and the view still waits for it: it would pass the next
// key it gets on to GTK unseen by the page, so that a Tab left the page or an arrow did not
// scroll it. The window gives such a returning key back to the view.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstddef>

namespace tavrok {

struct Host;

// A key event the view sent to the web process, known again by its time and key.
struct SentKey {
    GdkEventType type = GDK_NOTHING;
    guint32 time = 0;
    guint16 keycode = 0;
};

struct ViewKeys {
    std::array<SentKey, 8> sent{};  // the latest, each written over the oldest
    std::size_t next = 0;
};

void keep_view_keys_in_step(Host& host);

}  // namespace tavrok
