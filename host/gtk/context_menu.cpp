#include "host/gtk/context_menu.h"

#include <string>

#include "host/core/app_origin.h"
#include "host/gtk/find_bar.h"
#include "host/gtk/host.h"
#include "host/gtk/reader_menu.h"
#include "host/gtk/user_script.h"

namespace tavrok {

namespace {

// The native menu says nothing about the frame a click was in, but the page's DOM does: a click
// in the frame's document raises its "contextmenu" event there and never in the shell page. So
// the shell page's own event, seen from a script world of the host's, cancels the menu outright.
// Where the view still asks for a menu there, it offers no entries of its own, and the reader's
// menu is not shown either.
constexpr const char* MENU_WORLD = "tavrok-menu";
constexpr const char* SHELL_MENU_SCRIPT =
    R"JS(document.addEventListener("contextmenu", (event) => event.preventDefault());)JS";

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult*, gpointer) {
    auto* find = static_cast<GAction*>(g_object_get_data(G_OBJECT(view), "tavrok-find-action"));
    auto* outline =
        static_cast<GAction*>(g_object_get_data(G_OBJECT(view), "tavrok-outline-action"));
    return !make_reader_menu(menu, find, outline);
}

void on_find(GSimpleAction*, GVariant*, gpointer data) {
    open_find_bar(*static_cast<Host*>(data));
}

void on_outline(GSimpleAction*, GVariant*, gpointer data) {
    toggle_outline(*static_cast<Host*>(data));
}

}  // namespace

void install_context_menu(Host& host, WebKitUserContentManager* manager) {
    add_shell_script(manager, SHELL_MENU_SCRIPT, MENU_WORLD);

    // The action lives as long as the view whose menus offer it.
    GSimpleAction* find = g_simple_action_new("find", nullptr);
    g_signal_connect(find, "activate", G_CALLBACK(on_find), &host);
    g_object_set_data_full(G_OBJECT(host.view), "tavrok-find-action", find, g_object_unref);
    GSimpleAction* outline = g_simple_action_new("outline", nullptr);
    g_signal_connect(outline, "activate", G_CALLBACK(on_outline), &host);
    g_object_set_data_full(G_OBJECT(host.view), "tavrok-outline-action", outline, g_object_unref);
    g_signal_connect(host.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace tavrok
