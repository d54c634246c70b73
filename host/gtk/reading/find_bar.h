// The native search bar above the web view: it finds text in the shown document, highlights
// every match, steps through them and says how many there are.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tavrok {

struct Host;

struct FindBar {
    GtkWidget* bar = nullptr;    // GtkSearchBar, hidden until opened
    GtkWidget* entry = nullptr;  // GtkSearchEntry
    GtkWidget* count = nullptr;  // GtkLabel: the match count or the not-found text
    std::string searched;        // the text the document is searched for now
};

// Puts the web view into the window, under the search bar.
void add_view_with_find_bar(Host& host);

// Opens the bar with its text selected, only while a document is shown.
void open_find_bar(Host& host);

// Closes the bar, forgets its text and clears the highlight.
void close_find_bar(Host& host);

bool find_bar_open(const Host& host);

// Moves to the next or previous match, wrapping around; opens the bar when it is closed.
void find_next(Host& host);
void find_previous(Host& host);

}  // namespace tavrok
