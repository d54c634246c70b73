// The window's commands as actions ("win.find", "app.open"), with the accelerators that the one
// list of the window's keys gives them (host/core/window_keys.h). Whoever makes the window says
// what each command does; this file knows none of the features behind them.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

namespace tavrok {

struct WindowCommand {
    const char* action;  // "win.NAME" on the window, "app.NAME" on the application
    std::function<void()> run;
};

// Adds the commands as actions and sets the accelerators of every action in the key list.
void add_window_commands(GtkApplicationWindow* window, std::vector<WindowCommand> commands);

// Lets the window's action `name` ("escape") answer its keys, or passes them on to the widget
// with the keyboard.
void enable_window_command(GtkApplicationWindow* window, const char* name, bool enabled);

}  // namespace tavrok
