#include "host/gtk/helper_processes.h"

#include <glib.h>
#include <sys/wait.h>

#include <cerrno>

namespace tavrok {

namespace {

constexpr gint64 PATIENCE_US = 5 * G_USEC_PER_SEC;
constexpr gulong POLL_US = 10'000;

}  // namespace

void wait_for_helper_processes() {
    const gint64 deadline = g_get_monotonic_time() + PATIENCE_US;
    for (;;) {
        const pid_t ended = waitpid(-1, nullptr, WNOHANG);
        if (ended > 0) continue;
        if (ended < 0 && errno == EINTR) continue;
        // No child left (ECHILD), or some still run past the deadline.
        if (ended < 0 || g_get_monotonic_time() > deadline) return;
        g_usleep(POLL_US);
    }
}

}  // namespace tavrok
