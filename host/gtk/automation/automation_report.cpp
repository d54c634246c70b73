/*
 * Writes what a test needs to see into files named on the command line, one line per event. Three
 * options are read independently of each other. The settings file is rewritten with the view's
 * boolean settings after each finished load. The shell file is appended with each message the
 * injected script sends. The report file receives host.signs and the lines of handlers on the find
 * bar, busy indicator, view, outline, window, sandbox notice, shortcuts window and message
 * dialogs. Each path is kept on the window, so the pointers the callbacks hold stay valid while it
 * exists.
 */
#include "host/gtk/automation/automation_report.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "host/core/glib_owned.h"
#include "host/gtk/app/host.h"
#include "host/gtk/page/user_script.h"
#include "host/gtk/reading/busy_indicator.h"
#include "host/gtk/reading/find_bar.h"
#include "host/gtk/reading/outline_panel.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

// Each option carries its file path after the '='; an absent option leaves its report off.
constexpr std::string_view REPORT_OPTION = "--automation-report=";
constexpr std::string_view SETTINGS_OPTION = "--automation-settings=";
constexpr std::string_view SHELL_OPTION = "--automation-shell=";

// The shell script runs in this named world, and its message handler is registered in the same
// world so the script's messages reach it.
constexpr const char* SHELL_WORLD = "tavrok-automation-shell";
constexpr const char* SHELL_HANDLER = "tavrokAutomationShell";

// Holds the host by reference and the report file's path; it is made once and kept with the
// window.
struct Report {
    Host& host;
    std::string path;
};

// Writes `text` to the file at `path`, opened with `mode` ("w" or "a").
void write_file(const std::string& path, const char* mode, const std::string& text) {
    // A file that cannot be opened is skipped silently; Owned closes it when the block ends.
    if (Owned<std::FILE, fclose> file{std::fopen(path.c_str(), mode)}) {
        std::fputs(text.c_str(), file.get());
    }
}

void write_line(const Report& report, const std::string& line) {
    // Each line reopens the file in append mode, so earlier lines stay and every line is closed
    // out before the next.
    write_file(report.path, "a", line + "\n");
}

void on_search_mode(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    // Fires on every change of search mode, so showing and then hiding the bar writes two lines.
    const bool open = gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(report.host.find_bar->bar));
    write_line(report, open ? "find-bar shown" : "find-bar hidden");
}

void on_count(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    // The count label's text is copied exactly as the find bar shows it.
    write_line(report, std::string("find-count ") +
                           gtk_label_get_text(GTK_LABEL(report.host.find_bar->count)));
}

void on_busy(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    write_line(report, busy_indicator_shown(*report.host.busy) ? "busy shown" : "busy hidden");
}

void on_zoom(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    char level[32];
    // Two decimals: a zoom level of 1.25 writes "zoom 1.25", and a level of 1 writes "zoom 1.00".
    std::snprintf(level, sizeof level, "%.2f", webkit_web_view_get_zoom_level(report.host.view));
    write_line(report, std::string("zoom ") + level);
}

// Names one menu entry: separators, copy and select all by fixed words, a custom entry by its
// action's name, and any other stock action by its number after "action-".
std::string entry_name(WebKitContextMenuItem* item) {
    if (webkit_context_menu_item_is_separator(item)) return "separator";
    switch (webkit_context_menu_item_get_stock_action(item)) {
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
            return "copy";
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
            return "select-all";
        case WEBKIT_CONTEXT_MENU_ACTION_CUSTOM: {
            GAction* action = webkit_context_menu_item_get_gaction(item);
            return action ? g_action_get_name(action) : "custom";
        }
        default:
            return "action-" + std::to_string(webkit_context_menu_item_get_stock_action(item));
    }
}

// Connected after the host's own handler, so it sees the menu as it is shown.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer data) {
    // The line lists the entries in order after "menu", separated by spaces.
    std::string line = "menu";
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        line += ' ' + entry_name(WEBKIT_CONTEXT_MENU_ITEM(item->data));
    }
    write_line(*static_cast<const Report*>(data), line);
    // FALSE lets the menu show as the host left it.
    return FALSE;
}

// The menu is gone and the pointer free again: a click after this line reaches the window.
void on_context_menu_dismissed(WebKitWebView*, gpointer data) {
    write_line(*static_cast<const Report*>(data), "context menu closed");
}

void on_outline_model(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    write_line(report, "outline " + outline_entries(*report.host.outline));
}

void on_outline_visible(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    write_line(report, outline_shown(*report.host.outline) ? "outline shown" : "outline hidden");
}

void on_outline_current(GtkTreeSelection* selection, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    GtkTreeModel* model = nullptr;
    GtkTreeIter row;
    // A change that leaves no row selected writes nothing.
    if (!gtk_tree_selection_get_selected(selection, &model, &row)) return;
    Owned<GtkTreePath, gtk_tree_path_free> path{gtk_tree_model_get_path(model, &row)};
    Owned<gchar, g_free> where{gtk_tree_path_to_string(path.get())};
    // The row is written as its tree path, for example "0:2" for the third child of the first
    // top-level row.
    write_line(report, std::string("outline-current ") + where.get());
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    // Only a change in the fullscreen bit writes a line; other window state changes pass.
    if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
        const bool full = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
        write_line(*static_cast<const Report*>(data), full ? "fullscreen on" : "fullscreen off");
    }
    return FALSE;
}

void on_shortcuts_visible(GObject* shortcuts, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    if (!gtk_widget_get_visible(GTK_WIDGET(shortcuts))) {
        write_line(report, "shortcuts hidden");
        return;
    }
    // The title is written too, so a test can check that the window uses its own title.
    write_line(report,
               std::string("shortcuts shown ") + gtk_window_get_title(GTK_WINDOW(shortcuts)));
}

void on_print_finished(WebKitPrintOperation*, gpointer data) {
    write_line(*static_cast<const Report*>(data), "print finished");
}

void on_print_failed(WebKitPrintOperation*, GError*, gpointer data) {
    write_line(*static_cast<const Report*>(data), "print failed");
}

// Connected after the host's own handler, so it sees what the host proposed.
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    std::string line = "print";
    // With no print settings the line is just "print"; with settings but no output URI it ends in
    // "-".
    if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
        const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
        line += ' ';
        line += uri ? uri : "-";
    }
    write_line(report, line);
    // The operation's outcome is written later, when it finishes or fails.
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), data);
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), data);
    return FALSE;
}

// The bar that says the engine's sandbox is off, as it appears on screen.
void on_notice_mapped(GtkWidget* label, gpointer data) {
    // The label's text and its tooltip are written as one line, joined by " | ".
    GCharPtr tooltip{gtk_widget_get_tooltip_text(label)};
    write_line(*static_cast<const Report*>(data), std::string("sandbox-notice shown ") +
                                                      gtk_label_get_text(GTK_LABEL(label)) + " | " +
                                                      (tooltip ? tooltip.get() : ""));
}

// Every message dialog the program shows, as it appears: for any window's mapping.
gboolean on_any_mapped(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    // The hook sees every widget's map, and values[0] is the widget being mapped.
    GObject* shown = static_cast<GObject*>(g_value_get_object(&values[0]));
    // Returning TRUE keeps the emission hook installed, for non-dialogs as well as dialogs.
    if (!GTK_IS_MESSAGE_DIALOG(shown)) return TRUE;
    GCharPtr text;
    GCharPtr secondary;
    {
        gchar* text_out = nullptr;
        gchar* secondary_out = nullptr;
        // g_object_get hands out copies of both strings, which the GCharPtr holders free.
        g_object_get(shown, "text", &text_out, "secondary-text", &secondary_out, nullptr);
        text.reset(text_out);
        secondary.reset(secondary_out);
    }
    write_line(*static_cast<const Report*>(data), std::string("message ") +
                                                      (text ? text.get() : "") + " | " +
                                                      (secondary ? secondary.get() : ""));
    return TRUE;
}

std::string option_value(const Host& host, std::string_view option) {
    std::string value;
    for (std::string_view argument : host.argv) {
        // The last matching argument wins: given the option twice, the later path is used, and no
        // match gives an empty string.
        if (argument.starts_with(option)) value = argument.substr(option.size());
    }
    return value;
}

// `value`, kept under `key` for as long as the window lives.
template <typename T>
T* keep_with_window(Host& host, const char* key, T value) {
    // GLib deletes the copy when the window drops its data, at finalisation or when the same key
    // is set again.
    auto* kept = new T(std::move(value));
    g_object_set_data_full(G_OBJECT(host.window), key, kept,
                           [](gpointer data) { delete static_cast<T*>(data); });
    return kept;
}

// Read back from the view, so that the file shows what the engine was given, whoever set it.
void write_settings(WebKitWebView* view, const std::string& path) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    guint count = 0;
    Owned<GParamSpec*, g_free> specs{
        g_object_class_list_properties(G_OBJECT_GET_CLASS(settings), &count)};
    std::string text;
    for (guint i = 0; i < count; ++i) {
        const GParamSpec* spec = specs.get()[i];
        // Only boolean settings are written, one "name true" or "name false" line each.
        if (spec->value_type != G_TYPE_BOOLEAN) continue;
        gboolean value = FALSE;
        g_object_get(settings, spec->name, &value, nullptr);
        text += std::string(spec->name) + (value ? " true\n" : " false\n");
    }
    // Mode "w" rewrites the file, so after several loads it holds what the last one saw.
    write_file(path, "w", text);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    // Only the finished stage of a load writes the settings.
    if (event == WEBKIT_LOAD_FINISHED) write_settings(view, *static_cast<std::string*>(data));
}

void install_settings_report(Host& host) {
    std::string path = option_value(host, SETTINGS_OPTION);
    if (path.empty()) return;
    std::string* kept = keep_with_window(host, "tavrok-automation-settings", std::move(path));
    g_signal_connect(host.view, "load-changed", G_CALLBACK(on_load_changed), kept);
}

gboolean on_shell_message(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer data) {
    GCharPtr tree{jsc_value_to_string(value)};
    // Each message is appended as its string form on a line of its own.
    write_file(*static_cast<std::string*>(data), "a", std::string(tree.get()) + "\n");
    // Replying with undefined answers the script's message, and TRUE tells WebKit that a reply was
    // given.
    GObjectPtr<JSCValue> nothing{jsc_value_new_undefined(jsc_value_get_context(value))};
    webkit_script_message_reply_return_value(reply, nothing.get());
    return TRUE;
}

void install_shell_report(Host& host) {
    std::string path = option_value(host, SHELL_OPTION);
    if (path.empty()) return;
    std::string* kept = keep_with_window(host, "tavrok-automation-shell", std::move(path));
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(host.view);
    // The signal's detail names the handler, so only that handler's messages arrive at
    // on_shell_message.
    add_shell_script(manager, SHELL_TREE_JS.data(), SHELL_WORLD);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, SHELL_HANDLER,
                                                                           SHELL_WORLD);
    g_signal_connect(manager,
                     (std::string("script-message-with-reply-received::") + SHELL_HANDLER).c_str(),
                     G_CALLBACK(on_shell_message), kept);
}

}  // namespace

void install_automation_report(Host& host) {
    // These two reports depend only on their own options and run even without a report path.
    install_settings_report(host);
    install_shell_report(host);
    std::string path = option_value(host, REPORT_OPTION);
    if (path.empty()) return;
    Report* report =
        keep_with_window(host, "tavrok-automation-report", Report{host, std::move(path)});
    // host.signs writes each line the window announces into the same report file.
    host.signs = [report](std::string_view line) { write_line(*report, std::string(line)); };
    // These connections dereference find_bar, busy, outline and window, so all of them must exist
    // before this call.
    g_signal_connect(host.find_bar->bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode),
                     report);
    g_signal_connect(host.find_bar->count, "notify::label", G_CALLBACK(on_count), report);
    g_signal_connect(host.view, "notify::zoom-level", G_CALLBACK(on_zoom), report);
    g_signal_connect(host.busy->box, "notify::visible", G_CALLBACK(on_busy), report);
    g_signal_connect(host.view, "context-menu", G_CALLBACK(on_context_menu), report);
    g_signal_connect(host.view, "context-menu-dismissed", G_CALLBACK(on_context_menu_dismissed),
                     report);
    g_signal_connect(host.view, "print", G_CALLBACK(on_print), report);
    g_signal_connect(host.outline->tree, "notify::model", G_CALLBACK(on_outline_model), report);
    g_signal_connect(host.outline->side, "notify::visible", G_CALLBACK(on_outline_visible), report);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(host.outline->tree)), "changed",
                     G_CALLBACK(on_outline_current), report);
    g_signal_connect(host.window, "window-state-event", G_CALLBACK(on_window_state), report);
    // The hook watches "map" on every widget type, which is how message dialogs made anywhere are
    // caught.
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_any_mapped, report,
                               nullptr);
    // The notice is present only when the sandbox is off; without it, no notice line is written.
    if (host.sandbox_notice) {
        g_signal_connect(host.sandbox_notice, "map", G_CALLBACK(on_notice_mapped), report);
    }
    // The shortcuts window is watched only if it was set as the help overlay before this call.
    if (GtkShortcutsWindow* shortcuts =
            gtk_application_window_get_help_overlay(GTK_APPLICATION_WINDOW(host.window))) {
        g_signal_connect(shortcuts, "notify::visible", G_CALLBACK(on_shortcuts_visible), report);
    }
}

}  // namespace tavrok
