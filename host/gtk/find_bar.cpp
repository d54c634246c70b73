#include "host/gtk/find_bar.h"

#include <webkit2/webkit2.h>

#include "host/core/find_text.h"
#include "host/gtk/frame_find.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

void show_count(const Host& host, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(host.find_bar.count), text.c_str());
}

// Answers that arrive after the window or the bar was closed, or the bar emptied or given
// another text, belong to a search that is over.
void on_found(Host& host, std::optional<FrameFindResult> result) {
    if (!host.window || !find_bar_open(host) || host.find_bar.searched.empty()) return;
    if (!result) {
        show_count(host, std::string(NOT_FOUND_TEXT));
    } else if (result->text == host.find_bar.searched) {
        show_count(host, match_count_text(result->count));
    }
}

// Starts a new search for the entry's text; the empty text ends the search.
void search(Host& host) {
    FindBar& find = host.find_bar;
    find.searched = gtk_entry_get_text(GTK_ENTRY(find.entry));
    if (find.searched.empty()) {
        frame_find_finish(host.view);
        show_count(host, "");
        return;
    }
    frame_find_search(
        host.view, find.searched, MAX_FIND_MATCHES,
        [&host](std::optional<FrameFindResult> result) { on_found(host, std::move(result)); });
}

void on_search_changed(GtkSearchEntry*, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (find_bar_open(host)) search(host);
}

// However the bar closes (Escape, its close button, a new document), its search ends with it.
void on_search_mode(GObject*, GParamSpec*, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (find_bar_open(host)) return;
    host.find_bar.searched.clear();
    frame_find_finish(host.view);
    gtk_entry_set_text(GTK_ENTRY(host.find_bar.entry), "");
    show_count(host, "");
    gtk_widget_grab_focus(GTK_WIDGET(host.view));
}

void step(Host& host, bool forward) {
    if (!find_bar_open(host)) {
        open_find_bar(host);
        return;
    }
    if (host.find_bar.searched != gtk_entry_get_text(GTK_ENTRY(host.find_bar.entry))) {
        // Typed faster than the entry reports its changes: search what it holds now.
        search(host);
    } else if (!host.find_bar.searched.empty()) {
        // The count stays; a step only moves the current match.
        frame_find_step(host.view, forward, [](std::optional<FrameFindResult>) {});
    }
}

void on_next(GtkWidget*, gpointer data) {
    step(*static_cast<Host*>(data), true);
}

void on_previous(GtkWidget*, gpointer data) {
    step(*static_cast<Host*>(data), false);
}

GtkWidget* step_button(const char* icon, const char* tooltip, GCallback clicked, Host& host) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
    gtk_widget_set_tooltip_text(button, tooltip);
    gtk_widget_set_focus_on_click(button, FALSE);
    g_signal_connect(button, "clicked", clicked, &host);
    return button;
}

}  // namespace

void add_view_with_find_bar(Host& host) {
    FindBar& find = host.find_bar;
    find.entry = gtk_search_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(find.entry),
                                   std::string(FIND_PLACEHOLDER_TEXT).c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(find.entry), 30);
    // A file dropped on the entry is a document to open, not text to search for.
    gtk_drag_dest_unset(find.entry);
    find.count = gtk_label_new("");

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_container_add(GTK_CONTAINER(row), find.entry);
    gtk_container_add(GTK_CONTAINER(row),
                      step_button("go-up-symbolic", "Önceki", G_CALLBACK(on_previous), host));
    gtk_container_add(GTK_CONTAINER(row),
                      step_button("go-down-symbolic", "Sonraki", G_CALLBACK(on_next), host));
    gtk_container_add(GTK_CONTAINER(row), find.count);

    find.bar = gtk_search_bar_new();
    gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(find.bar), TRUE);
    gtk_container_add(GTK_CONTAINER(find.bar), row);
    gtk_search_bar_connect_entry(GTK_SEARCH_BAR(find.bar), GTK_ENTRY(find.entry));

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), find.bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(host.view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(host.window), column);

    g_signal_connect(find.entry, "search-changed", G_CALLBACK(on_search_changed), &host);
    g_signal_connect(find.entry, "next-match", G_CALLBACK(on_next), &host);
    g_signal_connect(find.entry, "previous-match", G_CALLBACK(on_previous), &host);
    g_signal_connect(find.bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode), &host);
}

void open_find_bar(Host& host) {
    if (!host.viewer || !shows_document(*host.viewer)) return;
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(host.find_bar.bar), TRUE);
    gtk_widget_grab_focus(host.find_bar.entry);
    gtk_editable_select_region(GTK_EDITABLE(host.find_bar.entry), 0, -1);
}

void close_find_bar(Host& host) {
    if (find_bar_open(host))
        gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(host.find_bar.bar), FALSE);
}

bool find_bar_open(const Host& host) {
    return gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(host.find_bar.bar));
}

void find_next(Host& host) {
    step(host, true);
}

void find_previous(Host& host) {
    step(host, false);
}

}  // namespace tavrok
