// Ending the run on the signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP): the window
// closes as if the user closed it, so the web view's own processes end with the program.
#pragma once

#include <glib.h>

#include <array>

namespace tavrok {

struct Host;

// The installed handlers; they are removed when it goes.
class QuitSignals {
  public:
    explicit QuitSignals(std::array<guint, 3> sources) : sources_(sources) {}
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    ~QuitSignals();

  private:
    std::array<guint, 3> sources_;
};

// From now on, each of the three signals closes the host's window, if it is still open.
[[nodiscard]] QuitSignals quit_on_signals(Host& host);

}  // namespace tavrok
