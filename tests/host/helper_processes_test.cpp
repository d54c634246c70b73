// The window's list of the processes it started is read from /proc, where any process may end
// between the opening of its file and the reading of it.
#include "host/gtk/engine/helper_processes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace tavrok {
namespace {

// Children that end as soon as they start, one after the other, until told to stop: each one's
// /proc files go away at a moment the reader of /proc cannot foresee.
class EndingChildren {
  public:
    EndingChildren()
        : thread_([this] {
              while (!stop_) {
                  const pid_t child = fork();
                  if (child == 0) _exit(0);
                  if (child > 0) waitpid(child, nullptr, 0);
              }
          }) {}
    ~EndingChildren() {
        stop_ = true;
        thread_.join();
    }
    EndingChildren(const EndingChildren&) = delete;
    EndingChildren& operator=(const EndingChildren&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(HelperProcesses, AreListedWhileOtherProcessesEnd) {
    const EndingChildren one;
    const EndingChildren two;
    for (int round = 0; round < 5000; ++round) {
        ASSERT_NO_THROW(helper_processes()) << "round " << round;
    }
}

}  // namespace
}  // namespace tavrok
