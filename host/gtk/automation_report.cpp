#include "host/gtk/automation_report.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "format/owned.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

constexpr std::string_view REPORT_OPTION = "--automation-report=";

struct Report {
    Host& host;
    std::string path;
};

void write_line(const Report& report, const std::string& line) {
    if (Owned<std::FILE, fclose> file{std::fopen(report.path.c_str(), "a")}) {
        std::fputs((line + "\n").c_str(), file.get());
    }
}

void on_search_mode(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    const bool open = gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(report.host.find_bar.bar));
    write_line(report, open ? "find-bar shown" : "find-bar hidden");
}

void on_count(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    write_line(report, std::string("find-count ") +
                           gtk_label_get_text(GTK_LABEL(report.host.find_bar.count)));
}

void on_zoom(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    char level[32];
    std::snprintf(level, sizeof level, "%.2f", webkit_web_view_get_zoom_level(report.host.view));
    write_line(report, std::string("zoom ") + level);
}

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
    std::string line = "menu";
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        line += ' ' + entry_name(WEBKIT_CONTEXT_MENU_ITEM(item->data));
    }
    write_line(*static_cast<const Report*>(data), line);
    return FALSE;
}

void on_outline_model(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    write_line(report, "outline " + outline_entries(report.host));
}

void on_outline_visible(GObject*, GParamSpec*, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    write_line(report, outline_shown(report.host) ? "outline shown" : "outline hidden");
}

void on_outline_current(GtkTreeSelection* selection, gpointer data) {
    const Report& report = *static_cast<const Report*>(data);
    GtkTreeModel* model = nullptr;
    GtkTreeIter row;
    if (!gtk_tree_selection_get_selected(selection, &model, &row)) return;
    Owned<GtkTreePath, gtk_tree_path_free> path{gtk_tree_model_get_path(model, &row)};
    Owned<gchar, g_free> where{gtk_tree_path_to_string(path.get())};
    write_line(report, std::string("outline-current ") + where.get());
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
    if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
        const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
        line += ' ';
        line += uri ? uri : "-";
    }
    write_line(report, line);
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), data);
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), data);
    return FALSE;
}

}  // namespace

void install_automation_report(Host& host) {
    std::string path;
    for (std::string_view argument : host.argv) {
        if (argument.starts_with(REPORT_OPTION)) path = argument.substr(REPORT_OPTION.size());
    }
    if (path.empty()) return;
    auto* report = new Report{host, std::move(path)};
    g_object_set_data_full(G_OBJECT(host.window), "tavrok-automation-report", report,
                           [](gpointer data) { delete static_cast<Report*>(data); });
    g_signal_connect(host.find_bar.bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode),
                     report);
    g_signal_connect(host.find_bar.count, "notify::label", G_CALLBACK(on_count), report);
    g_signal_connect(host.view, "notify::zoom-level", G_CALLBACK(on_zoom), report);
    g_signal_connect(host.view, "context-menu", G_CALLBACK(on_context_menu), report);
    g_signal_connect(host.view, "print", G_CALLBACK(on_print), report);
    g_signal_connect(host.outline.tree, "notify::model", G_CALLBACK(on_outline_model), report);
    g_signal_connect(host.outline.side, "notify::visible", G_CALLBACK(on_outline_visible), report);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(host.outline.tree)), "changed",
                     G_CALLBACK(on_outline_current), report);
}

}  // namespace tavrok
