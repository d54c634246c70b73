// Where the keyboard goes: into the shown document after each change of what the window shows,
// and into the page at its first or last control when Tab reaches the web view from the window.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace tavrok {

// Gives the web view the keyboard, and makes Tab and Shift+Tab enter the page at a control
// rather than stopping on the view itself.
void install_keyboard_focus(WebKitWebView* view, std::function<bool()> find_bar_open);

// After the shell page has drawn a state: the keyboard goes into the document's frame, so that
// the reading keys scroll it at once, or to the Open button when no document is shown.
void focus_shown_state(WebKitWebView* view);

}  // namespace tavrok
