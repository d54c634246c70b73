// A private X display for the tests that start the viewer, and the few
// looks at its windows that those tests need.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrok::test {

struct XDisplay {
    pid_t server = -1;
    std::string name;  // the DISPLAY value, ":N"
};

// Starts Xvfb on the first free display number; none when it cannot start.
std::optional<XDisplay> start_display();

void stop_display(const XDisplay& display);

// The visible top-level windows of `pid` titled exactly `title`.
std::vector<std::string> windows_of(const XDisplay& display, pid_t pid, const std::string& title);

// The share of the window's pixels that are pure white (#ffffff), from a
// screenshot; none when the window cannot be captured.
std::optional<double> white_share(const XDisplay& display, const std::string& window);

// Waits until `pid` shows its one window "Tavrok" with a document in it: a
// rendered document's tables and quotes lie on white cards, while the shell
// around them (toolbar, idle text, error line) has no white surface at all.
// False when that does not happen within about a minute.
bool shows_a_document(const XDisplay& display, pid_t pid);

}  // namespace tavrok::test
