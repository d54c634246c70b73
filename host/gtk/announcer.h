// What a screen reader is told outright: the page draws its tree anew for every state, and an
// alert drawn that way reaches the accessibility bus without an event to speak it.
#pragma once

#include <string_view>

namespace tavrok {

struct Host;

// Adds the window's notification object, which is never drawn; after the window's content.
void install_announcer(Host& host);

// Has a screen reader speak the error message of a state the shell page is sent, as an alert;
// other states speak through the page (its status label, its document).
void announce_state(Host& host, std::string_view state_json);

}  // namespace tavrok
