/*
 * Builds and keeps the outline side panel. It is a tree of the framed document's headings beside
 * the window's content; it follows the heading in view, and it scrolls the document to a heading
 * the reader picks. add_outline_panel runs once, first: it moves the window's child into a pane
 * and registers the position message handler. For each new state, refresh_outline bumps the
 * `shown` counter, clears the list and asks a script for the headings; on_outline_read fills the
 * list only if no later refresh has come. on_position moves the list's cursor as the reader
 * scrolls.
 */
#include "host/gtk/reading/outline_panel.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/json_value.h"
#include "format/utf8.h"
#include "host/core/glib_owned.h"
#include "host/gtk/reading/reading_place.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

// The outline's scripts run in the shell page, in a world of their own, and reach into the
// frame's document, which is of the same origin; the document runs no script of its own.
constexpr const char* OUTLINE_WORLD = "tavrok-outline";
// Scripts in OUTLINE_WORLD post to this handler name, and the signal connected in
// add_outline_panel carries the same name after "::".
constexpr const char* POSITION_HANDLER = "tavrokOutline";

// The store holds the heading text and the heading's order among the kept entries, counted from 0.
// Scripts get that order as "index", and on_position reports headings by it.
enum Column { TEXT_COLUMN, INDEX_COLUMN };

// Carries the panel and the counter of the refresh that asked, so a reply that comes after a newer
// refresh can be told apart. The panel must outlive the call.
struct Answer {
    OutlinePanel& outline;
    unsigned shown;
};

void hide_panel(OutlinePanel& outline) {
    // The return keeps a hidden panel from moving focus at all.
    if (!gtk_widget_get_visible(outline.side)) return;
    const bool had_focus = gtk_widget_has_focus(outline.tree);
    gtk_widget_hide(outline.side);
    // Focus in the list would vanish with the hidden panel, so it goes back to the web view. Focus
    // anywhere else stays where it is.
    if (had_focus) gtk_widget_grab_focus(GTK_WIDGET(outline.view));
}

// The list for [[depth, text], ...]: each entry goes under the last one less deep.
GObjectPtr<GtkTreeStore> outline_store(const JsonValue& entries) {
    GObjectPtr<GtkTreeStore> store{gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_INT)};
    std::vector<GtkTreeIter> parents;
    int index = 0;
    for (const JsonValue& entry : items_of(entries)) {
        // A malformed entry is skipped and takes no index.
        if (!is_list(entry) || entry.count != 2) continue;
        const JsonValue& depth = items_of(entry)[0];
        const JsonValue& text = items_of(entry)[1];
        if (depth.kind != JsonKind::number || !is_text(text)) continue;
        // An entry of depth d goes under the last row left once rows are dropped until at most d
        // remain. For depths 0, 1, 1, 0: A goes at the top; B goes under A; the second 1 drops B
        // and goes under A; the last 0 drops A and goes at the top.
        while (!parents.empty() && static_cast<double>(parents.size()) > depth.number) {
            parents.pop_back();
        }
        GtkTreeIter row;
        gtk_tree_store_append(store.get(), &row, parents.empty() ? nullptr : &parents.back());
        const std::string label(text_of(text));
        gtk_tree_store_set(store.get(), &row, TEXT_COLUMN, label.c_str(), INDEX_COLUMN, index, -1);
        parents.push_back(row);
        ++index;
    }
    return store;
}

// The row of the heading with `index`, searched in document order.
struct RowSearch {
    int index;
    // An owned copy of the matching row's path, null until a match is found; the caller frees it.
    GtkTreePath* found;
};

gboolean find_row(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* row, gpointer data) {
    auto& search = *static_cast<RowSearch*>(data);
    int index = -1;
    gtk_tree_model_get(model, row, INDEX_COLUMN, &index, -1);
    if (index != search.index) return FALSE;
    search.found = gtk_tree_path_copy(path);
    // Returning TRUE stops the walk at the first row with the index.
    return TRUE;
}

// Puts the list's cursor, where the keyboard goes on from, on the heading with `index`; false
// when the list does not hold it (yet).
bool move_cursor(OutlinePanel& outline, int index) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(outline.tree));
    // There is no model before the first outline arrives, or after a refresh has cleared the list.
    if (!model) return false;
    RowSearch search{.index = index, .found = nullptr};
    gtk_tree_model_foreach(model, find_row, &search);
    if (!search.found) return false;
    const Owned<GtkTreePath, gtk_tree_path_free> path{search.found};
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(outline.tree), path.get(), nullptr, FALSE);
    return true;
}

bool is_heading_index(const JsonValue& value) {
    // The bounds keep the callers' cast to int from overflowing; a fraction such as 2.5 passes and
    // becomes 2.
    return value.kind == JsonKind::number && value.number >= 0 && value.number <= INT_MAX;
}

// The heading in view is now heading `index`: the list's cursor goes there.
void follow_reading(OutlinePanel& outline, int index) {
    // `current` changes only when the row exists. A position that arrives before the list is
    // filled leaves the old value, which is -1 after a refresh.
    if (move_cursor(outline, index)) outline.current = index;
}

void set_outline(OutlinePanel& outline, GtkTreeStore* store) {
    gtk_tree_view_set_model(GTK_TREE_VIEW(outline.tree), GTK_TREE_MODEL(store));
    // Every level is opened, so nested headings are visible without clicking.
    gtk_tree_view_expand_all(GTK_TREE_VIEW(outline.tree));
}

void on_outline_read(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Answer> answer{static_cast<Answer*>(data)};
    GObjectPtr<JSCValue> value{webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, nullptr)};
    // A reply is dropped when the script failed, when it is not a string, or when `shown` has
    // moved on because another page was shown since.
    if (!value || answer->shown != answer->outline.shown || !jsc_value_is_string(value.get())) {
        return;
    }
    GCharPtr text{jsc_value_to_string(value.get())};
    if (!is_valid_utf8(text.get())) return;
    // {"current": i, "headings": [[depth, text], ...]}
    auto outline = parse_json(text.get());
    if (!outline) return;
    const std::optional<JsonValue> headings = member_of(outline->root(), "headings");
    const std::optional<JsonValue> current = member_of(outline->root(), "current");
    if (!headings || !is_list(*headings)) return;
    // The temporary store's reference goes at the end of the statement, and the tree view keeps
    // its own.
    set_outline(answer->outline, outline_store(*headings).get());
    if (current && is_heading_index(*current)) {
        follow_reading(answer->outline, static_cast<int>(current->number));
    }
}

// {"shown": n, "current": i} from the frame's reading position.
void on_position(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    OutlinePanel& outline = *static_cast<OutlinePanel*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    GCharPtr text{jsc_value_to_string(value)};
    if (!is_valid_utf8(text.get())) return;
    auto message = parse_json(text.get());
    if (!message) return;
    const std::optional<JsonValue> shown = member_of(message->root(), "shown");
    const std::optional<JsonValue> current = member_of(message->root(), "current");
    // A message counts only when its "shown" matches this panel's. After two refreshes `shown` is
    // 2, so a message that still says 1 is ignored.
    if (!shown || !current || shown->kind != JsonKind::number || shown->number != outline.shown ||
        !is_heading_index(*current)) {
        return;
    }
    follow_reading(outline, static_cast<int>(current->number));
}

// A single click or Enter on a row sends the row's heading index to the page. The scroll is left
// to the script, and no result is awaited.
void on_row_activated(GtkTreeView* tree, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
    OutlinePanel& outline = *static_cast<OutlinePanel*>(data);
    GtkTreeModel* model = gtk_tree_view_get_model(tree);
    GtkTreeIter row;
    if (!model || !gtk_tree_model_get_iter(model, &row, path)) return;
    int index = -1;
    gtk_tree_model_get(model, &row, INDEX_COLUMN, &index, -1);
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "index", "i", index);
    // The heading is where the reader goes now, not a held place.
    release_reading_place(outline.view);
    const std::string script =
        std::string(SHOW_PAGE_THROUGH_JS) + std::string(SCROLL_TO_HEADING_JS);
    webkit_web_view_call_async_javascript_function(
        outline.view, script.data(), static_cast<gssize>(script.size()), g_variant_dict_end(&dict),
        OUTLINE_WORLD, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void add_outline_panel(OutlinePanel& outline, GtkWidget* window, WebKitWebView* view,
                       const std::shared_ptr<Viewer>& viewer, WebKitUserContentManager* manager) {
    outline.view = view;
    // The panel keeps a pointer to the caller's shared_ptr, so it sees each viewer that replaces
    // the last one; that shared_ptr must outlive the panel.
    outline.viewer = &viewer;
    // Held while it moves from the window into the pane.
    const GObjectPtr<GtkWidget> content{
        GTK_WIDGET(g_object_ref(gtk_bin_get_child(GTK_BIN(window))))};
    // Without the reference taken just above, removing the child from the window could destroy it
    // before it reaches the pane.
    gtk_container_remove(GTK_CONTAINER(window), content.get());

    outline.tree = gtk_tree_view_new();
    GtkTreeView* tree = GTK_TREE_VIEW(outline.tree);
    gtk_tree_view_set_headers_visible(tree, FALSE);
    // A single click activates a row, so one click scrolls the document.
    gtk_tree_view_set_activate_on_single_click(tree, TRUE);
    gtk_tree_view_set_enable_search(tree, TRUE);
    // Typing in the list searches the heading texts.
    gtk_tree_view_set_search_column(tree, TEXT_COLUMN);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    gtk_tree_view_insert_column_with_attributes(tree, -1, OUTLINE_LABEL, cell, "text", TEXT_COLUMN,
                                                nullptr);
    // The same label names the column and the list for assistive technology.
    atk_object_set_name(gtk_widget_get_accessible(outline.tree), OUTLINE_LABEL);
    g_signal_connect(tree, "row-activated", G_CALLBACK(on_row_activated), &outline);

    outline.side = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(outline.side), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    // The panel asks for at least 240 pixels of width.
    gtk_widget_set_size_request(outline.side, 240, -1);
    gtk_container_add(GTK_CONTAINER(outline.side), outline.tree);
    gtk_widget_show(outline.tree);
    // The window's first showing leaves it hidden.
    gtk_widget_set_no_show_all(outline.side, TRUE);

    GtkWidget* paned = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_paned_pack1(GTK_PANED(paned), outline.side, FALSE, FALSE);
    // With resize off for the panel and on for the content, a wider window gives its extra width
    // to the document.
    gtk_paned_pack2(GTK_PANED(paned), content.get(), TRUE, FALSE);
    gtk_container_add(GTK_CONTAINER(window), paned);

    // The detailed signal name must match the handler registered just below; that handler is
    // registered in the world where the outline scripts post.
    g_signal_connect(manager, (std::string("script-message-received::") + POSITION_HANDLER).c_str(),
                     G_CALLBACK(on_position), &outline);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, POSITION_HANDLER,
                                                                         OUTLINE_WORLD);
}

void refresh_outline(OutlinePanel& outline) {
    // Each refresh gets a new number, and replies or messages carrying an older one are ignored.
    outline.shown += 1;
    // -1 means no heading in view is known yet, so toggle_outline leaves the cursor alone.
    outline.current = -1;
    // An outline that is already empty is left as it is.
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(outline.tree));
    if (model && gtk_tree_model_iter_n_children(model, nullptr) > 0) {
        gtk_tree_view_set_model(GTK_TREE_VIEW(outline.tree), nullptr);
    }
    // With no viewer or no document there is nothing to read, so the panel hides and the list
    // stays empty.
    if (!*outline.viewer || !shows_document(**outline.viewer)) {
        hide_panel(outline);
        return;
    }
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "shown", "u", outline.shown);
    webkit_web_view_call_async_javascript_function(
        outline.view, READ_OUTLINE_JS.data(), static_cast<gssize>(READ_OUTLINE_JS.size()),
        g_variant_dict_end(&dict), OUTLINE_WORLD, nullptr, nullptr, on_outline_read,
        new Answer{outline, outline.shown});
}

void toggle_outline(OutlinePanel& outline) {
    if (gtk_widget_get_visible(outline.side)) {
        hide_panel(outline);
        // Focus always goes back to the view here, even when the list did not have it.
        gtk_widget_grab_focus(GTK_WIDGET(outline.view));
        return;
    }
    // The panel never opens while no document is shown.
    if (!*outline.viewer || !shows_document(**outline.viewer)) return;
    gtk_widget_show(outline.side);
    // The keyboard starts at the heading in view; without a cursor the list would start at its
    // first row.
    if (outline.current >= 0) move_cursor(outline, outline.current);
    gtk_widget_grab_focus(outline.tree);
}

bool outline_shown(const OutlinePanel& outline) {
    return gtk_widget_get_visible(outline.side);
}

// Writes the list as "depth:text" in tree order, rows joined by " | ", with depth 0 at the top
// level; a heading A with a child B gives "0:A | 1:B". With no model the result is empty.
std::string outline_entries(const OutlinePanel& outline) {
    std::string entries;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(outline.tree));
    if (!model) return entries;
    gtk_tree_model_foreach(
        model,
        [](GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* row, gpointer data) -> gboolean {
            GCharPtr text;
            gchar* raw = nullptr;
            gtk_tree_model_get(model, row, TEXT_COLUMN, &raw, -1);
            // The model hands back a copy of the text, which `text` frees once the row is done.
            text.reset(raw);
            auto& out = *static_cast<std::string*>(data);
            if (!out.empty()) out += " | ";
            out += std::to_string(gtk_tree_path_get_depth(path) - 1) + ":" + (raw ? raw : "");
            return FALSE;
        },
        &entries);
    return entries;
}

}  // namespace tavrok
