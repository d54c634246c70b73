// What a screen reader is told outright: the page draws its tree anew for every state, and its
// status label and alert, drawn that way, reach the accessibility bus without an event to speak
// them.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace tavrok {

// Adds the window's notification object, which is never drawn; after the window's content.
void install_announcer(GtkWidget* window);

// Has a screen reader speak `text` now.
void announce(GtkWidget* window, std::string_view text);

// After the shell page has drawn a state: speaks what it shows of it, the document's label
// (file name and title) or the error's message, with the error line's tooltip after it.
void announce_shown_state(WebKitWebView* view, GtkWidget* window);

// After the shell page has drawn an error that trying again may mend, before it is announced:
// the error line's tooltip says how (`hint`), so that it is seen on pointing at it and heard
// after the message.
void hint_at_error(WebKitWebView* view, std::string_view hint);

}  // namespace tavrok
