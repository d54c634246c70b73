// The context menu of the shown document: only what a reader needs.
#pragma once

#include <webkit2/webkit2.h>

#include "host/gtk/reading/outline_panel.h"

namespace tavrok {

inline constexpr const char* COPY_LABEL = "Kopyala";
inline constexpr const char* SELECT_ALL_LABEL = "Tümünü Seç";
inline constexpr const char* FIND_LABEL = "Bul";

// Replaces the entries that the web view put into `menu` for a click in the document by the
// reader's: "Kopyala" when the view offered to copy (text is selected), "Tümünü Seç", "Bul",
// which activates `find`, and "Ana hat", which activates `outline`. None of the view's navigation,
// reload, link, image or inspector entries stay. A menu in which the view offered nothing stays
// empty: a click the page itself answers. Whether there is a menu to show.
bool make_reader_menu(WebKitContextMenu* menu, GAction* find, GAction* outline);

}  // namespace tavrok
