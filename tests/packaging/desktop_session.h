// A private desktop session for the tests that start the viewer: an X
// display and a session bus of its own, and the few looks at the viewer's
// window that those tests need.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tavrok::test {

struct DesktopSession {
    AnnouncedServer display;  // Xvfb; its line is the display number
    AnnouncedServer bus;      // dbus-daemon; its line is the bus address
};

// Starts Xvfb on a free display and a session bus, as the user as_ordinary_user runs programs
// as; none when either fails.
std::optional<DesktopSession> start_desktop_session();

void stop_desktop_session(const DesktopSession& session);

// `base` with the variables that put a program into the session.
Environment in_session(const DesktopSession& session, Environment base);

// Waits until `pid` shows its one window "Tavrok" with a document in it: a
// rendered document's tables and quotes lie on white cards, while the shell
// around them (toolbar, idle text, error line) has no white surface at all.
// False when that does not happen within about a minute.
bool shows_a_document(const DesktopSession& session, pid_t pid);

}  // namespace tavrok::test
