#include "host/gtk/reading/view_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace tavrok {

namespace {

// A key event the view sent to the web process, known again by its time and key.
struct SentKey {
    GdkEventType type = GDK_NOTHING;
    guint32 time = 0;
    guint16 keycode = 0;
};

// What the view sent to the web process, for its second pass; kept with the view.
struct ViewKeys {
    GtkWidget* view = nullptr;
    std::array<SentKey, 8> sent{};  // the latest, each written over the oldest
    std::size_t next = 0;
    std::function<void()> returned;
};

bool same_key(const SentKey& key, const GdkEventKey* event) {
    return key.type == event->type && key.time == event->time &&
           key.keycode == event->hardware_keycode;
}

// Before WebKit's own handler: a key reaching the view with the keyboard goes to the web process.
gboolean on_view_key(GtkWidget* view, GdkEventKey* event, gpointer data) {
    ViewKeys& keys = *static_cast<ViewKeys*>(data);
    // A key made without a time (GDK_CURRENT_TIME) could not be told from the next such key.
    if (!gtk_widget_has_focus(view) || event->time == GDK_CURRENT_TIME) return FALSE;
    keys.sent[keys.next] = {event->type, event->time, event->hardware_keycode};
    keys.next = (keys.next + 1) % keys.sent.size();
    return FALSE;
}

// Before the window hands a key to the widget with the keyboard.
gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    ViewKeys& keys = *static_cast<ViewKeys*>(data);
    GtkWidget* view = keys.view;
    if (gtk_widget_has_focus(view)) return FALSE;
    auto& sent = keys.sent;
    const auto returning =
        std::ranges::find_if(sent, [event](const SentKey& key) { return same_key(key, event); });
    if (returning == sent.end()) return FALSE;
    // Once only. The view, which still waits for this second pass, hands it to GTK's own handling
    // of the view, and the key goes no further.
    *returning = SentKey{};
    gtk_widget_event(view, reinterpret_cast<GdkEvent*>(event));
    if (keys.returned) keys.returned();
    return TRUE;
}

}  // namespace

void keep_view_keys_in_step(GtkWidget* window, WebKitWebView* view,
                            std::function<void()> returned) {
    auto* keys = new ViewKeys{
        .view = GTK_WIDGET(view), .sent = {}, .next = 0, .returned = std::move(returned)};
    g_object_set_data_full(G_OBJECT(view), "tavrok-view-keys", keys,
                           [](gpointer data) { delete static_cast<ViewKeys*>(data); });
    for (const char* signal : {"key-press-event", "key-release-event"}) {
        g_signal_connect(view, signal, G_CALLBACK(on_view_key), keys);
        g_signal_connect(window, signal, G_CALLBACK(on_window_key), keys);
    }
}

}  // namespace tavrok
