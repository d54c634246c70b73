// Ending the run on the signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP): the window
// closes as if the user closed it, so the web view's own processes end with the program. A dialog
// that is open then (the print dialog) is cancelled first, so that the run ends in every state.
#pragma once

#include <glib.h>

#include <array>
#include <functional>
#include <memory>

namespace tavrok {

// The installed handlers; they are removed when it goes.
class QuitSignals {
  public:
    // From now on, each of the three signals runs `quit`.
    explicit QuitSignals(std::function<void()> quit);
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    ~QuitSignals();

    // What the handlers share: the quit, and the idle source that runs it after a dialog's own
    // loop has returned, while one is pending.
    struct State {
        std::function<void()> quit;
        guint pending = 0;
    };

  private:
    std::unique_ptr<State> state_;
    std::array<guint, 3> sources_;
};

}  // namespace tavrok
