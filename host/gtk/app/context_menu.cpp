#include "host/gtk/app/context_menu.h"

#include "host/gtk/app/reader_menu.h"
#include "host/gtk/page/user_script.h"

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

// The reader's menu offers the window's own "find" and "outline" commands.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer commands) {
    GActionMap* map = G_ACTION_MAP(commands);
    return !make_reader_menu(menu, g_action_map_lookup_action(map, "find"),
                             g_action_map_lookup_action(map, "outline"));
}

}  // namespace

void install_context_menu(WebKitWebView* view, WebKitUserContentManager* manager,
                          GActionMap* commands) {
    add_shell_script(manager, SHELL_MENU_SCRIPT, MENU_WORLD);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), commands);
}

}  // namespace tavrok
