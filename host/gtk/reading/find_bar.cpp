#include "host/gtk/reading/find_bar.h"

#include <webkit2/webkit2.h>

#include "host/core/find_text.h"
#include "host/gtk/reading/frame_find.h"

namespace tavrok {

namespace {

void show_count(const FindBar& find, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(find.count), text.c_str());
}

// Answers that arrive after the window or the bar was closed, or the bar emptied or given
// another text, belong to a search that is over.
bool answers_search(const FindBar& find, const FrameFindResult& result) {
    return find_bar_open(find) && !find.searched.empty() && result.text == find.searched;
}

// A search or a step answered after the bar closed or was emptied has marked the document
// again after the search was ended: it is ended once more.
bool outlived_search(const FindBar& find) {
    if (find_bar_open(find) && !find.searched.empty()) return false;
    if (find.bar) frame_find_finish(find.view);
    return true;
}

// A new search says how many matches there are, then which one is current.
void on_searched(FindBar& find, std::optional<FrameFindResult> result) {
    if (outlived_search(find)) return;
    if (!result) {
        show_count(find, std::string(NOT_FOUND_TEXT));
    } else if (answers_search(find, *result)) {
        show_count(find, match_count_text(result->count));
        if (result->count > 0)
            show_count(find, match_position_text(result->current, result->count));
    }
}

void on_stepped(FindBar& find, std::optional<FrameFindResult> result) {
    if (outlived_search(find)) return;
    if (result && answers_search(find, *result) && result->count > 0) {
        show_count(find, match_position_text(result->current, result->count));
    }
}

// Starts a new search for the entry's text; the empty text ends the search.
void search(FindBar& find) {
    find.searched = gtk_entry_get_text(GTK_ENTRY(find.entry));
    if (find.searched.empty()) {
        frame_find_finish(find.view);
        show_count(find, "");
        return;
    }
    frame_find_search(
        find.view, find.searched, MAX_FIND_MATCHES,
        [&find](std::optional<FrameFindResult> result) { on_searched(find, std::move(result)); });
}

void on_search_changed(GtkSearchEntry*, gpointer data) {
    FindBar& find = *static_cast<FindBar*>(data);
    if (find_bar_open(find)) search(find);
}

// However the bar closes (Escape, its close button, a new document), its search ends with it.
void on_search_mode(GObject*, GParamSpec*, gpointer data) {
    FindBar& find = *static_cast<FindBar*>(data);
    if (find_bar_open(find)) return;
    find.searched.clear();
    frame_find_finish(find.view);
    gtk_entry_set_text(GTK_ENTRY(find.entry), "");
    show_count(find, "");
    gtk_widget_grab_focus(GTK_WIDGET(find.view));
}

void step(FindBar& find, bool forward) {
    if (!find_bar_open(find)) {
        open_find_bar(find);
        return;
    }
    if (find.searched != gtk_entry_get_text(GTK_ENTRY(find.entry))) {
        // Typed faster than the entry reports its changes: search what it holds now.
        search(find);
    } else if (!find.searched.empty()) {
        frame_find_step(find.view, forward, [&find](std::optional<FrameFindResult> result) {
            on_stepped(find, std::move(result));
        });
    }
}

void on_next(GtkWidget*, gpointer data) {
    step(*static_cast<FindBar*>(data), true);
}

void on_previous(GtkWidget*, gpointer data) {
    step(*static_cast<FindBar*>(data), false);
}

// A screen reader reads the name; the icon alone would give it the icon's English name.
void name_for_screen_reader(GtkWidget* widget, std::string_view name) {
    atk_object_set_name(gtk_widget_get_accessible(widget), std::string(name).c_str());
}

GtkWidget* bar_button(const char* icon, std::string_view name, GCallback clicked, FindBar& find) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
    gtk_widget_set_tooltip_text(button, std::string(name).c_str());
    name_for_screen_reader(button, name);
    gtk_widget_set_focus_on_click(button, FALSE);
    g_signal_connect(button, "clicked", clicked, &find);
    return button;
}

// Enter and Shift+Enter in the entry step through the matches, as F3 and Shift+F3 do anywhere.
gboolean on_entry_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    const guint key = event->keyval;
    const bool enter = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
    if (!enter || (modifiers & ~GDK_SHIFT_MASK)) return FALSE;
    step(*static_cast<FindBar*>(data), !(modifiers & GDK_SHIFT_MASK));
    return TRUE;
}

void on_close(GtkWidget*, gpointer data) {
    close_find_bar(*static_cast<FindBar*>(data));
}

// The count describes the entry, so that it is read with it.
void tie_count_to_entry(const FindBar& find) {
    AtkObject* entry = gtk_widget_get_accessible(find.entry);
    AtkObject* count = gtk_widget_get_accessible(find.count);
    atk_object_add_relationship(entry, ATK_RELATION_DESCRIBED_BY, count);
    atk_object_add_relationship(count, ATK_RELATION_DESCRIPTION_FOR, entry);
}

}  // namespace

void add_view_with_find_bar(FindBar& find, GtkWidget* window, WebKitWebView* view,
                            const std::shared_ptr<Viewer>& viewer, GtkWidget* shown_view) {
    find.view = view;
    find.viewer = &viewer;
    find.entry = gtk_search_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(find.entry),
                                   std::string(FIND_PLACEHOLDER_TEXT).c_str());
    name_for_screen_reader(find.entry, FIND_ENTRY_NAME);
    gtk_entry_set_width_chars(GTK_ENTRY(find.entry), 30);
    // A file dropped on the entry is a document to open, not text to search for.
    gtk_drag_dest_unset(find.entry);
    find.count = gtk_label_new("");
    tie_count_to_entry(find);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_container_add(GTK_CONTAINER(row), find.entry);
    gtk_container_add(GTK_CONTAINER(row), bar_button("go-up-symbolic", PREVIOUS_MATCH_NAME,
                                                     G_CALLBACK(on_previous), find));
    gtk_container_add(GTK_CONTAINER(row),
                      bar_button("go-down-symbolic", NEXT_MATCH_NAME, G_CALLBACK(on_next), find));
    gtk_container_add(GTK_CONTAINER(row), find.count);
    gtk_container_add(GTK_CONTAINER(row), bar_button("window-close-symbolic", CLOSE_FIND_NAME,
                                                     G_CALLBACK(on_close), find));

    // The bar's own close button has no name of its own; the one in the row has.
    find.bar = gtk_search_bar_new();
    // Goes with the window; answers that come later find no bar.
    g_object_add_weak_pointer(G_OBJECT(find.bar), reinterpret_cast<gpointer*>(&find.bar));
    gtk_container_add(GTK_CONTAINER(find.bar), row);
    gtk_search_bar_connect_entry(GTK_SEARCH_BAR(find.bar), GTK_ENTRY(find.entry));

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), find.bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), shown_view, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);

    g_signal_connect(find.entry, "search-changed", G_CALLBACK(on_search_changed), &find);
    g_signal_connect(find.entry, "key-press-event", G_CALLBACK(on_entry_key), &find);
    g_signal_connect(find.entry, "next-match", G_CALLBACK(on_next), &find);
    g_signal_connect(find.entry, "previous-match", G_CALLBACK(on_previous), &find);
    g_signal_connect(find.bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode), &find);
}

void open_find_bar(FindBar& find) {
    if (!*find.viewer || !shows_document(**find.viewer)) return;
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(find.bar), TRUE);
    // The bar slides in, and its entry would be realized only in the next frame; keys typed
    // before that would be dropped. Realized now, it takes them from the start.
    gtk_widget_realize(find.entry);
    gtk_widget_grab_focus(find.entry);
    gtk_editable_select_region(GTK_EDITABLE(find.entry), 0, -1);
}

void close_find_bar(FindBar& find) {
    if (find_bar_open(find)) gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(find.bar), FALSE);
}

bool find_bar_open(const FindBar& find) {
    return find.bar && gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(find.bar));
}

void find_next(FindBar& find) {
    step(find, true);
}

void find_previous(FindBar& find) {
    step(find, false);
}

}  // namespace tavrok
