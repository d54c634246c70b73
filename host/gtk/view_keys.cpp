#include "host/gtk/view_keys.h"

#include <algorithm>

#include "host/gtk/host.h"

namespace tavrok {

namespace {

bool same_key(const SentKey& key, const GdkEventKey* event) {
    return key.type == event->type && key.time == event->time &&
           key.keycode == event->hardware_keycode;
}

// Before WebKit's own handler: a key reaching the view with the keyboard goes to the web process.
gboolean on_view_key(GtkWidget* view, GdkEventKey* event, gpointer data) {
    ViewKeys& keys = static_cast<Host*>(data)->view_keys;
    // A key made without a time (GDK_CURRENT_TIME) could not be told from the next such key.
    if (!gtk_widget_has_focus(view) || event->time == GDK_CURRENT_TIME) return FALSE;
    keys.sent[keys.next] = {event->type, event->time, event->hardware_keycode};
    keys.next = (keys.next + 1) % keys.sent.size();
    return FALSE;
}

// Before the window hands a key to the widget with the keyboard.
gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    GtkWidget* view = GTK_WIDGET(host.view);
    if (gtk_widget_has_focus(view)) return FALSE;
    auto& sent = host.view_keys.sent;
    const auto returning =
        std::ranges::find_if(sent, [event](const SentKey& key) { return same_key(key, event); });
    if (returning == sent.end()) return FALSE;
    // Once only. The view, which still waits for this second pass, hands it to GTK's own handling
    // of the view, and the key goes no further.
    *returning = SentKey{};
    gtk_widget_event(view, reinterpret_cast<GdkEvent*>(event));
    return TRUE;
}

}  // namespace

void keep_view_keys_in_step(Host& host) {
    for (const char* signal : {"key-press-event", "key-release-event"}) {
        g_signal_connect(host.view, signal, G_CALLBACK(on_view_key), &host);
        g_signal_connect(host.window, signal, G_CALLBACK(on_window_key), &host);
    }
}

}  // namespace tavrok
