/*
 * Rewrites the view's context menu into the reader's entries. It notes whether copying was offered
 * and clears the menu. It then appends Copy only if copying was offered, followed by Select All, a
 * separator, Find and the outline.
 */
#include "host/gtk/app/reader_menu.h"

namespace tavrok {

namespace {

// True when any menu item carries the stock action `action`.
bool offers(WebKitContextMenu* menu, WebKitContextMenuAction action) {
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        if (webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data)) ==
            action) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool make_reader_menu(WebKitContextMenu* menu, GAction* find, GAction* outline) {
    if (webkit_context_menu_get_n_items(menu) == 0) return false;
    const bool copy = offers(menu, WEBKIT_CONTEXT_MENU_ACTION_COPY);
    // Clearing has to come after the copy check, because that check reads the view's own entries.
    webkit_context_menu_remove_all(menu);
    if (copy) {
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action_with_label(
                                             WEBKIT_CONTEXT_MENU_ACTION_COPY, COPY_LABEL));
    }
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action_with_label(
                                         WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, SELECT_ALL_LABEL));
    // Separates the editing entries from the two window actions.
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(find, FIND_LABEL, nullptr));
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(outline, OUTLINE_LABEL, nullptr));
    return true;
}

}  // namespace tavrok
