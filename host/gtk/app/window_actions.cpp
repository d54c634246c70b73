/*
 * Turns the caller's commands into GSimpleActions, each running the caller's function when
 * activated. A "win." command goes on the window and any other on the application. Every action
 * named in the shared key list then gets its accelerators. Later, enable_window_command switches a
 * window action by its bare name.
 */
#include "host/gtk/app/window_actions.h"

#include <string>
#include <string_view>
#include <vector>

#include "host/core/glib_owned.h"
#include "host/core/window_keys.h"

namespace tavrok {

namespace {

// The data is the heap copy of the command's function made in add_window_commands.
void on_activate(GSimpleAction*, GVariant*, gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
}

}  // namespace

void add_window_commands(GtkApplicationWindow* window, std::vector<WindowCommand> commands) {
    GtkApplication* application = gtk_window_get_application(GTK_WINDOW(window));
    for (WindowCommand& command : commands) {
        const std::string_view name = command.action;
        const bool on_window = name.starts_with("win.");
        // Both prefixes are four characters long, so substr(4) leaves the bare name: "win.find"
        // gives "find".
        GObjectPtr<GSimpleAction> action{g_simple_action_new(name.substr(4).data(), nullptr)};
        // The closure's destroy notify deletes the heap function when the handler is disconnected.
        g_signal_connect_data(
            action.get(), "activate", G_CALLBACK(on_activate),
            new std::function<void()>(std::move(command.run)),
            [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
            GConnectFlags(0));
        g_action_map_add_action(on_window ? G_ACTION_MAP(window) : G_ACTION_MAP(application),
                                G_ACTION(action.get()));
    }
    for (const WindowShortcut& shortcut : window_shortcuts()) {
        if (!shortcut.action) continue;
        std::vector<const char*> accelerators;
        for (const Key& key : shortcut.keys) {
            if (key.use == KeyUse::action) accelerators.push_back(key.accelerator);
        }
        // Extra accelerators from `more` follow the ones taken from the action keys.
        accelerators.insert(accelerators.end(), shortcut.more.begin(), shortcut.more.end());
        // GTK reads the accelerator array up to its null entry.
        accelerators.push_back(nullptr);
        gtk_application_set_accels_for_action(application, shortcut.action, accelerators.data());
    }
}

void enable_window_command(GtkApplicationWindow* window, const char* name, bool enabled) {
    GAction* action = g_action_map_lookup_action(G_ACTION_MAP(window), name);
    if (action) g_simple_action_set_enabled(G_SIMPLE_ACTION(action), enabled);
}

}  // namespace tavrok
