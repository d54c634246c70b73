/*
 * Reads and changes the window's full-screen state through its GdkWindow, and calls a stored
 * callback each time that state flips.
 */
#include "host/gtk/app/full_screen.h"

namespace tavrok {

namespace {

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
        (*static_cast<std::function<void()>*>(data))();
    }
    // FALSE lets other window-state handlers see the event too.
    return FALSE;
}

}  // namespace

bool is_full_screen(GtkWidget* window) {
    // A window that is not yet realized has no GdkWindow and counts as not full screen.
    GdkWindow* surface = gtk_widget_get_window(window);
    return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
}

void toggle_full_screen(GtkWidget* window) {
    if (is_full_screen(window)) {
        gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
        gtk_window_fullscreen(GTK_WINDOW(window));
    }
}

// The callback lives on the heap, and the destroy notifier frees it when the handler is
// disconnected or the window is finalized.
void follow_full_screen(GtkWidget* window, std::function<void()> changed) {
    g_signal_connect_data(
        window, "window-state-event", G_CALLBACK(on_window_state),
        new std::function<void()>(std::move(changed)),
        [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
        GConnectFlags(0));
}

}  // namespace tavrok
