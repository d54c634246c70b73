// The native busy indication over the web view: a spinner and a short text, shown when opening
// a document takes longer than a moment, until the frame has painted the new document.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/core/glib_owned.h"
#include "host/core/main_loop_timer.h"

namespace tavrok {

// Said in the indication and to a screen reader.
inline constexpr const char* BUSY_TEXT = "Belge açılıyor…";

// How long an open may take before the indication shows, in milliseconds.
inline constexpr guint BUSY_DELAY_MS = 200;

struct BusyIndicator {
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;  // where the indication is announced
    GtkWidget* box = nullptr;     // the spinner and its text, hidden while nothing is under way
    MainLoopTimer delay;          // runs from the start of an open until the indication shows
    GObjectPtr<GCancellable> painting;  // the wait for the frame's paint, while it runs
};

// The web view inside an overlay that can hold the indication; the overlay goes into `window`.
GtkWidget* view_with_busy_indicator(BusyIndicator& busy, WebKitWebView* view, GtkWidget* window);

// An open has begun (true), or the opens have ended (false): the indication then goes once the
// frame has painted the shown document, or at once when no document is shown.
void set_opening(BusyIndicator& busy, bool opening, bool document_shown);

bool busy_indicator_shown(const BusyIndicator& busy);

}  // namespace tavrok
