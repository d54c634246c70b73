// What the reader is told when the web engine runs without its sandbox (its own switch,
// WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS, is set): a line on standard error at start-up and a
// bar above the document for as long as the window is open, since a document shown so is not
// walled off from the reader's files.
#pragma once

#include <gtk/gtk.h>

namespace tavrok {

// Said in the bar; its tooltip names the switch, which is what the reader can act on.
inline constexpr const char* SANDBOX_OFF_TEXT =
    "Web motorunun yalıtımı kapalı: belgeler korumasız gösteriliyor.";

// Whether the engine will run its web processes without the sandbox, as it decides.
bool engine_sandbox_off();

// Says on standard error that the sandbox is off; nothing when it is on.
void report_sandbox_off();

// Puts the bar above what `window` holds when the sandbox is off, and gives its label; null when
// the sandbox is on and nothing was added.
GtkWidget* add_sandbox_notice(GtkWidget* window);

}  // namespace tavrok
