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
#include <string_view>

#include "host/core/glib_owned.h"

namespace tavrok {

struct Host;

// Pages at least this long (as the state that carries them) are shown a part at a time.
inline constexpr std::size_t GRADUAL_PAGE_BYTES = 512 * 1024;

// Script statements for the host's scripts that reach into the framed document, held in a
// variable `page`: show at once every part still held back, or every part up to and including
// the node in `target`, so that searching or scrolling meets the whole document.
inline constexpr std::string_view SHOW_WHOLE_PAGE_JS = R"JS(
for (const part of page.querySelectorAll(":is(.mvd-wrap, .mvd-section) > :not([data-tavrok-shown])")) {
  part.setAttribute("data-tavrok-shown", "");
}
)JS";
inline constexpr std::string_view SHOW_PAGE_THROUGH_TARGET_JS = R"JS(
for (const part of page.querySelectorAll(":is(.mvd-wrap, .mvd-section) > :not([data-tavrok-shown])")) {
  if (part !== target && part.compareDocumentPosition(target) & Node.DOCUMENT_POSITION_PRECEDING) break;
  part.setAttribute("data-tavrok-shown", "");
}
)JS";

// The style sheet: on screen, a block of the page without the mark has no box.
const char* gradual_style_sheet();

struct GradualShowing {
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet;  // while it is installed
};

// Before a state goes to the page: installs the style sheet when the state shows a page of
// `state_bytes`, at least GRADUAL_PAGE_BYTES long, and removes it otherwise.
void prepare_gradual_showing(Host& host, std::size_t state_bytes);

// After the state went to the page: with the style sheet installed, starts marking the parts of
// the frame's page, the first ones while it is still being parsed.
void start_gradual_showing(Host& host);

}  // namespace tavrok
