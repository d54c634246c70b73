// The reader's place in the shown document: the block at the top of the view and how far into
// it the view starts. It is kept when the document is read again (F5, Ctrl+R, a change of the
// file on disk), with text added or taken above it, through a zoom, and when the web process is
// replaced after it ended: each brings the same block back to the top. The page notes the place as
// the reader scrolls and tells the host, which keeps the last one it heard of for the web process
// that replaces the page's.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "viewer/viewer.h"

namespace tavrok {

struct ReadingPlace {
    WebKitWebView* view = nullptr;
    std::string path;   // the document whose place `place` is; empty before any
    std::string place;  // the place as the page last described it, JSON
    // The web process ended: the document it showed comes back at its place when drawn again.
    bool after_engine_end = false;
    // From F5 until the document read again is sent its place, End or Home pressed meanwhile:
    // "end" or "start", where that document goes once it has loaded instead.
    bool reloading = false;
    std::string towards;
    // Told "place kept" when the page's place reaches the host, and "place restored" when the
    // view has gone back to a kept place, for the test build's report.
    std::function<void(std::string_view)> signs;
};

// Takes the page's news of the reader's place, and End and Home, which send the view to an end of
// the document; before the view loads the shell page.
void install_reading_place(ReadingPlace& place, WebKitWebView* view,
                           WebKitUserContentManager* manager);

// Before a state goes to the page: notes the reader's place in the document shown until now.
void note_reading_place(const ReadingPlace& place);

// After a state went to the page: follows the reader's place in the document it shows, if any,
// once it has loaded; drawn again after the web process ended, the document first goes back to
// the place kept for it.
void follow_reading_place(ReadingPlace& place, const Viewer& viewer);

// Before the view's zoom changes: the place noted now stands, through the new layout and
// whatever the engine moves after it, until the reader moves the view.
void hold_reading_place(WebKitWebView* view);

// Before the host sends the view elsewhere in the document (the outline, a search): a held place
// (since a zoom, or as a document read again found it) is let go. The reader's own keys, wheel and
// pointer on the view let it go by themselves.
void release_reading_place(WebKitWebView* view);

// Opens the document again; once the new document has loaded in the frame, the view goes back to
// the reader's place in the old one. Also in the error state, where the path that failed is
// opened again.
void reload_keeping_place(ReadingPlace& place, const std::shared_ptr<Viewer>& viewer);

}  // namespace tavrok
