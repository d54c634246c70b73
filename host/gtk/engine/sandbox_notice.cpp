#include "host/gtk/engine/sandbox_notice.h"

#include <cstdio>
#include <string>

#include "host/core/engine_sandbox.h"
#include "host/core/glib_owned.h"

namespace tavrok {

bool engine_sandbox_off() {
    return sandbox_switched_off(g_getenv(SANDBOX_OFF_VARIABLE));
}

void report_sandbox_off() {
    if (!engine_sandbox_off()) return;
    std::fprintf(stderr,
                 "Tavrok: uyarı: the web engine runs without its sandbox (%s is set): a document "
                 "is not walled off from your files; open only documents you trust\n",
                 SANDBOX_OFF_VARIABLE);
}

GtkWidget* add_sandbox_notice(GtkWidget* window) {
    if (!engine_sandbox_off()) return nullptr;
    GtkWidget* label = gtk_label_new(SANDBOX_OFF_TEXT);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    const std::string why =
        std::string(SANDBOX_OFF_VARIABLE) + " tanımlı. Yalnızca güvendiğiniz belgeleri açın.";
    gtk_widget_set_tooltip_text(label, why.c_str());
    GtkWidget* bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);

    // Above everything the window already holds, which keeps its own arrangement.
    GtkWidget* held = gtk_bin_get_child(GTK_BIN(window));
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
    if (held) {
        const GObjectPtr<GtkWidget> kept{GTK_WIDGET(g_object_ref(held))};
        gtk_container_remove(GTK_CONTAINER(window), held);
        gtk_box_pack_start(GTK_BOX(column), held, TRUE, TRUE, 0);
    }
    gtk_container_add(GTK_CONTAINER(window), column);
    return label;
}

}  // namespace tavrok
