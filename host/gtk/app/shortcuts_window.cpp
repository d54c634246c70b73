#include "host/gtk/app/shortcuts_window.h"

#include <string>
#include <string_view>

#include "host/core/window_keys.h"

namespace tavrok {

namespace {

GtkWidget* shortcut_row(const WindowShortcut& shortcut) {
    const std::string title(shortcut.title);
    std::string accelerators;
    for (const Key& key : shortcut.keys) {
        if (key.use == KeyUse::wheel) {
            // No key to draw: the row says what to hold and turn.
            return GTK_WIDGET(g_object_new(
                GTK_TYPE_SHORTCUTS_SHORTCUT, "visible", TRUE, "shortcut-type", GTK_SHORTCUT_GESTURE,
                "title", title.c_str(), "subtitle", "Ctrl ile fare tekerleği", nullptr));
        }
        accelerators += (accelerators.empty() ? "" : " ") + std::string(key.accelerator);
    }
    return GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "visible", TRUE, "title",
                                   title.c_str(), "accelerator", accelerators.c_str(), nullptr));
}

// GTK draws its own English title in the window's header bar, and a search that answers in
// English: the title becomes the window's own, and the search goes.
void say_in_turkish(GtkWidget* widget, gpointer title) {
    if (GTK_IS_LABEL(widget) &&
        g_strcmp0(gtk_label_get_text(GTK_LABEL(widget)), "Shortcuts") == 0) {
        gtk_label_set_text(GTK_LABEL(widget), static_cast<const char*>(title));
    } else if (GTK_IS_TOGGLE_BUTTON(widget)) {
        gtk_widget_set_no_show_all(widget, TRUE);
        gtk_widget_hide(widget);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), say_in_turkish, title);
    }
}

}  // namespace

void add_shortcuts_window(GtkApplicationWindow* window) {
    const std::string title(SHORTCUTS_TITLE);
    GtkWidget* shortcuts =
        GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_WINDOW, "modal", TRUE, nullptr));
    gtk_window_set_title(GTK_WINDOW(shortcuts), title.c_str());
    GtkWidget* section =
        GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SECTION, "visible", TRUE, "section-name",
                                "shortcuts", "title", title.c_str(), "max-height", 12, nullptr));
    GtkWidget* group = nullptr;
    std::string_view group_title;
    for (const WindowShortcut& shortcut : window_shortcuts()) {
        if (!group || shortcut.section != group_title) {
            group_title = shortcut.section;
            group = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_GROUP, "visible", TRUE, "title",
                                            std::string(group_title).c_str(), nullptr));
            gtk_container_add(GTK_CONTAINER(section), group);
        }
        gtk_container_add(GTK_CONTAINER(group), shortcut_row(shortcut));
    }
    gtk_container_add(GTK_CONTAINER(shortcuts), section);
    if (GtkWidget* header = gtk_window_get_titlebar(GTK_WINDOW(shortcuts))) {
        say_in_turkish(header, const_cast<char*>(title.c_str()));
    }
    // The window holds it from now on, and its "win.show-help-overlay" action shows it.
    gtk_application_window_set_help_overlay(window, GTK_SHORTCUTS_WINDOW(shortcuts));
}

}  // namespace tavrok
