#include "host/gtk/desktop/quit_signals.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "base/owned.h"

namespace tavrok {

namespace {

// Answers every dialog that is open with "cancel"; whether there was one. The print dialog runs
// a main loop of its own inside the web view's print request: closing the window under it would
// leave that loop, the dialog and the program running, and a print confirmed there afterwards
// would reach a web view that is gone.
bool cancel_dialogs() {
    bool cancelled = false;
    // Held while answered: an answer may destroy its dialog, and with it others.
    Owned<GList, g_list_free> windows{gtk_window_list_toplevels()};
    g_list_foreach(
        windows.get(), [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
    for (GList* item = windows.get(); item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        cancelled = true;
    }
    g_list_foreach(
        windows.get(), [](gpointer window, gpointer) { g_object_unref(window); }, nullptr);
    return cancelled;
}

gboolean run_pending_quit(gpointer data) {
    auto& state = *static_cast<QuitSignals::State*>(data);
    state.pending = 0;
    state.quit();
    return G_SOURCE_REMOVE;
}

gboolean on_quit_signal(gpointer data) {
    auto& state = *static_cast<QuitSignals::State*>(data);
    // A cancelled dialog's own loop returns once this handler has; the window closes after it,
    // from the loop that runs the program.
    if (cancel_dialogs()) {
        if (state.pending == 0) state.pending = g_idle_add(run_pending_quit, &state);
    } else if (state.pending == 0) {
        state.quit();
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit)
    : state_(std::make_unique<State>(State{.quit = std::move(quit), .pending = 0})),
      sources_({g_unix_signal_add(SIGTERM, on_quit_signal, state_.get()),
                g_unix_signal_add(SIGINT, on_quit_signal, state_.get()),
                g_unix_signal_add(SIGHUP, on_quit_signal, state_.get())}) {}

QuitSignals::~QuitSignals() {
    for (guint source : sources_) g_source_remove(source);
    if (state_->pending != 0) g_source_remove(state_->pending);
}

}  // namespace tavrok
