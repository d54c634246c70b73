// The window in full screen: F11 puts it there and takes it back, Escape leaves it.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace tavrok {

bool is_full_screen(GtkWidget* window);
void toggle_full_screen(GtkWidget* window);

// Runs `changed` whenever the window goes into full screen or leaves it.
void follow_full_screen(GtkWidget* window, std::function<void()> changed);

}  // namespace tavrok
