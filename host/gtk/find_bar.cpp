#include "host/gtk/find_bar.h"

#include <webkit2/webkit2.h>

#include "host/core/find_text.h"
#include "host/gtk/busy_indicator.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

// As a reader searches: any case, and past the end back to the start.
constexpr guint32 FIND_OPTIONS =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

WebKitFindController* find_controller(const Host& host) {
    return webkit_web_view_get_find_controller(host.view);
}

void show_count(const Host& host, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(host.find_bar.count), text.c_str());
}

// Starts a new search for the entry's text; the empty text ends the search.
void search(Host& host) {
    FindBar& find = host.find_bar;
    find.searched = gtk_entry_get_text(GTK_ENTRY(find.entry));
    if (find.searched.empty()) {
        webkit_find_controller_search_finish(find_controller(host));
        show_count(host, "");
        return;
    }
    webkit_find_controller_search(find_controller(host), find.searched.c_str(), FIND_OPTIONS,
                                  MAX_FIND_MATCHES);
    webkit_find_controller_count_matches(find_controller(host), find.searched.c_str(), FIND_OPTIONS,
                                         MAX_FIND_MATCHES);
}

// Answers that arrive after the bar was closed or emptied belong to a search that is over.
bool searching(const Host& host) {
    return find_bar_open(host) && !host.find_bar.searched.empty();
}

void on_counted_matches(WebKitFindController*, guint count, gpointer data) {
    const Host& host = *static_cast<const Host*>(data);
    if (searching(host)) show_count(host, match_count_text(count));
}

void on_failed_to_find(WebKitFindController*, gpointer data) {
    const Host& host = *static_cast<const Host*>(data);
    if (searching(host)) show_count(host, std::string(NOT_FOUND_TEXT));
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
    webkit_find_controller_search_finish(find_controller(host));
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
        if (forward) {
            webkit_find_controller_search_next(find_controller(host));
        } else {
            webkit_find_controller_search_previous(find_controller(host));
        }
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
    gtk_box_pack_start(GTK_BOX(column), view_with_busy_indicator(host), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(host.window), column);

    g_signal_connect(find.entry, "search-changed", G_CALLBACK(on_search_changed), &host);
    g_signal_connect(find.entry, "next-match", G_CALLBACK(on_next), &host);
    g_signal_connect(find.entry, "previous-match", G_CALLBACK(on_previous), &host);
    g_signal_connect(find.bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode), &host);
    WebKitFindController* controller = find_controller(host);
    g_signal_connect(controller, "counted-matches", G_CALLBACK(on_counted_matches), &host);
    g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(on_failed_to_find), &host);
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
