// Showing a big document a part at a time. WebKit lays out a page given as srcdoc in one task
// once it has parsed all of it, so the frame of a big document stays blank, and the web process
// deaf, for as long as that takes (seconds for a 10 MB page). For a big page the host therefore
// adds a style sheet that keeps every block of the page off the screen until the block carries
// the host's mark, and a script of its own marks the blocks in document order, a part each
// frame: the first screen shows at once and the web process answers between parts. The
// page's text stays what it was rendered as; only the marks go onto its elements, and print
// ignores the style sheet, so paper always gets the whole document.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>

#include "host/core/glib_owned.h"

namespace tavrok {

// Pages at least this long (as the message that carries them) are shown a part at a time.
inline constexpr std::size_t GRADUAL_PAGE_BYTES = 512 * 1024;

// The style sheet: on screen, a block of the page without the mark has no box.
const char* gradual_style_sheet();

struct GradualShowing {
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet;  // while it is installed
};

// Before a state goes to the page: installs the style sheet when the state shows a document in a
// message of `message_bytes`, at least GRADUAL_PAGE_BYTES long, and removes it otherwise.
void prepare_gradual_showing(GradualShowing& gradual, WebKitWebView* view, bool shows_document,
                             std::size_t message_bytes);

// After the state went to the page: with the style sheet installed, starts marking the parts of
// the frame's page, the first ones while it is still being parsed.
void start_gradual_showing(const GradualShowing& gradual, WebKitWebView* view);

}  // namespace tavrok
