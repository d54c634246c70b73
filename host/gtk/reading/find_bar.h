// The native search bar above the web view: it finds text in the shown document, highlights
// every match, steps through them and says how many there are.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "viewer/viewer.h"

namespace tavrok {

struct FindBar {
    WebKitWebView* view = nullptr;                    // the view whose document is searched
    const std::shared_ptr<Viewer>* viewer = nullptr;  // the viewer of the page loaded now
    GtkWidget* bar = nullptr;    // GtkSearchBar, hidden until opened; none once the window went
    GtkWidget* entry = nullptr;  // GtkSearchEntry
    GtkWidget* count = nullptr;  // GtkLabel: the match count or the not-found text
    std::string searched;        // the text the document is searched for now
};

// Puts `shown_view` (the web view as the window shows it) into the window, under the search bar.
// `viewer` stays for the whole run.
void add_view_with_find_bar(FindBar& find, GtkWidget* window, WebKitWebView* view,
                            const std::shared_ptr<Viewer>& viewer, GtkWidget* shown_view);

// Opens the bar with its text selected, only while a document is shown.
void open_find_bar(FindBar& find);

// Closes the bar, forgets its text and clears the highlight.
void close_find_bar(FindBar& find);

bool find_bar_open(const FindBar& find);

// Moves to the next or previous match, wrapping around; opens the bar when it is closed.
void find_next(FindBar& find);
void find_previous(FindBar& find);

}  // namespace tavrok
