#include "host/gtk/desktop/window_drop.h"

#include <string_view>

#include "host/core/dropped_document.h"

namespace tavrok {

namespace {

void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint,
                           guint, gpointer viewer) {
    const guchar* bytes = gtk_selection_data_get_data(data);
    const gint length = gtk_selection_data_get_length(data);
    if (!bytes || length <= 0) return;
    open_dropped(
        *static_cast<const std::shared_ptr<Viewer>*>(viewer),
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
}

}  // namespace

void accept_document_drops(GtkWidget* window, const std::shared_ptr<Viewer>& viewer) {
    // The view has no drop target of its own, so a drop on it, or on the frame inside it, falls
    // through to the window's.
    const GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &uri_list, 1, GDK_ACTION_COPY);
    g_signal_connect(window, "drag-data-received", G_CALLBACK(on_drag_data_received),
                     const_cast<std::shared_ptr<Viewer>*>(&viewer));
}

}  // namespace tavrok
