// The keyboard shortcuts window ("Klavye kısayolları"), made from the one list of the window's
// keys, shown by Ctrl+? and F1 as the window's help overlay.
#pragma once

#include <gtk/gtk.h>

namespace tavrok {

void add_shortcuts_window(GtkApplicationWindow* window);

}  // namespace tavrok
