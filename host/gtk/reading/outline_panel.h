// The outline: a side panel listing the shown document's headings, from the page title down
// through section titles, table titles and text headings, nested as in the document. Choosing
// one scrolls the frame so that the heading is at its top; while reading, the heading of the
// part in view is highlighted. Hidden until asked for (F9 or "Ana hat" in the context menu);
// it follows the shown document and goes with it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "viewer/viewer.h"

namespace tavrok {

// The outline's name, in its list and in the reader's context menu.
inline constexpr const char* OUTLINE_LABEL = "Ana hat";

struct OutlinePanel {
    WebKitWebView* view = nullptr;                    // the view whose document it lists
    const std::shared_ptr<Viewer>* viewer = nullptr;  // the viewer of the page loaded now
    GtkWidget* side = nullptr;  // the scrolled list beside the view, hidden until asked for
    GtkWidget* tree = nullptr;  // GtkTreeView over a GtkTreeStore of the headings
    unsigned shown = 0;         // counts the states shown; an answer about an earlier one is late
    int current = -1;           // the heading in view, as the list last followed it; -1 before
};

// Puts the window's content beside the (hidden) outline; after the view is in the window.
// `viewer` stays for the whole run.
void add_outline_panel(OutlinePanel& outline, GtkWidget* window, WebKitWebView* view,
                       const std::shared_ptr<Viewer>& viewer, WebKitUserContentManager* manager);

// Reads the outline of the state just shown: the shown document's headings, or none, which
// also hides the panel.
void refresh_outline(OutlinePanel& outline);

// Shows the panel with the keyboard in its list, or hides it and gives the keyboard back to
// the view. Only while a document is shown.
void toggle_outline(OutlinePanel& outline);

bool outline_shown(const OutlinePanel& outline);

// The outline's entries as "depth:text", in document order, for the test build's report.
std::string outline_entries(const OutlinePanel& outline);

}  // namespace tavrok
