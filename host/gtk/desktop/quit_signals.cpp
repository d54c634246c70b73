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
    Owned<GList, g_list_free> windows{gtk_window_list_toplevels()};
    for (GList* item = windows.get(); item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        cancelled = true;
    }
    return cancelled;
}

gboolean run_quit(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

gboolean on_quit_signal(gpointer data) {
    // A cancelled dialog's own loop returns once this handler has; the window closes after it,
    // from the loop that runs the program.
    if (cancel_dialogs()) {
        g_idle_add(run_quit, data);
    } else {
        run_quit(data);
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit)
    : quit_(std::make_unique<std::function<void()>>(std::move(quit))),
      sources_({g_unix_signal_add(SIGTERM, on_quit_signal, quit_.get()),
                g_unix_signal_add(SIGINT, on_quit_signal, quit_.get()),
                g_unix_signal_add(SIGHUP, on_quit_signal, quit_.get())}) {}

QuitSignals::~QuitSignals() {
    for (guint source : sources_) g_source_remove(source);
}

}  // namespace tavrok
