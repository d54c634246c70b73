// The reader's context menu, made from the menus the web view offers for clicks in a document.
#include "host/gtk/app/reader_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrok {
namespace {

// One menu item reduced to what the test compares: its stock action, its label, whether it is a
// separator, and whether its GAction is the find or the outline action given. The defaulted ==
// lets EXPECT_EQ compare whole vectors of them.
struct Entry {
    WebKitContextMenuAction action;
    std::string label;
    bool separator;
    bool find;
    bool outline;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print each Entry of two vectors that differ. The action prints as its enum number,
// and the separator, find and outline flags print only when set.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << "{" << entry.action << " \"" << entry.label << "\""
               << (entry.separator ? " -" : "") << (entry.find ? " find" : "")
               << (entry.outline ? " outline" : "") << "}";
}

// Walks the menu's items in order and turns each into an Entry. GActions are compared by pointer,
// so only the very objects passed in count as find or outline.
std::vector<Entry> entries_of(WebKitContextMenu* menu, GAction* find, GAction* outline) {
    std::vector<Entry> entries;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
        // The label is only readable through the toolkit's older action type.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkAction* action = webkit_context_menu_item_get_action(entry);
        // An item with no action or no label gets an empty label, which is what the expected
        // separator carries.
        const char* label = action ? gtk_action_get_label(action) : nullptr;
        G_GNUC_END_IGNORE_DEPRECATIONS
        entries.push_back({webkit_context_menu_item_get_stock_action(entry), label ? label : "",
                           static_cast<bool>(webkit_context_menu_item_is_separator(entry)),
                           webkit_context_menu_item_get_gaction(entry) == find,
                           webkit_context_menu_item_get_gaction(entry) == outline});
    }
    return entries;
}

// Menus the web view makes for clicks in the frame on plain text, a selection, a link and an
// image, with the inspector's entry that a developer build adds.
const std::vector<std::vector<WebKitContextMenuAction>> VIEW_MENUS = {
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
     WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
     WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
     WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
     WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, WEBKIT_CONTEXT_MENU_ACTION_COPY},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
     WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
     WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
     WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
};

// Each of the view's menus is built fresh and reshaped in place. It is then checked against the
// same tail of Select All, a separator, Find and Outline, with only the leading Copy depending on
// the input.
TEST(ReaderMenu, KeepsOnlyCopySelectAllFindAndOutline) {
    GSimpleAction* find = g_simple_action_new("find", nullptr);
    GSimpleAction* outline = g_simple_action_new("outline", nullptr);
    for (const auto& actions : VIEW_MENUS) {
        WebKitContextMenu* menu = webkit_context_menu_new();
        bool copy = false;
        for (WebKitContextMenuAction action : actions) {
            webkit_context_menu_append(menu,
                                       webkit_context_menu_item_new_from_stock_action(action));
            // Copy is expected first only where the view offered it: the selection and link menus
            // have it, while the plain-text and image menus do not.
            copy = copy || action == WEBKIT_CONTEXT_MENU_ACTION_COPY;
        }

        // The same call must leave an empty menu empty and return false, so the return tells
        // whether there is a menu to show.
        EXPECT_TRUE(make_reader_menu(menu, G_ACTION(find), G_ACTION(outline)));

        std::vector<Entry> expected;
        if (copy) {
            // Labels are compared exactly as the reader's menu writes them, so changing their
            // wording fails here.
            expected.push_back({WEBKIT_CONTEXT_MENU_ACTION_COPY, "Kopyala", false, false, false});
        }
        expected.push_back(
            {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "Tümünü Seç", false, false, false});
        // The separator splits the view's own entries from the two custom ones, and it has no
        // action and no label.
        expected.push_back({WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION, "", true, false, false});
        expected.push_back({WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, "Bul", false, true, false});
        expected.push_back({WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, "Ana hat", false, false, true});
        EXPECT_EQ(entries_of(menu, G_ACTION(find), G_ACTION(outline)), expected)
            << actions.size() << " entries";
        // Each menu is released after its round, while the two actions outlive every menu and are
        // released last.
        g_object_unref(menu);
    }
    g_object_unref(outline);
    g_object_unref(find);
}

// Where the view offered nothing, not even Find and Outline are added.
TEST(ReaderMenu, NoMenuWhereTheViewOfferedNone) {
    GSimpleAction* find = g_simple_action_new("find", nullptr);
    GSimpleAction* outline = g_simple_action_new("outline", nullptr);
    WebKitContextMenu* menu = webkit_context_menu_new();
    EXPECT_FALSE(make_reader_menu(menu, G_ACTION(find), G_ACTION(outline)));
    EXPECT_EQ(webkit_context_menu_get_n_items(menu), 0u);
    g_object_unref(menu);
    g_object_unref(outline);
    g_object_unref(find);
}

}  // namespace
}  // namespace tavrok
