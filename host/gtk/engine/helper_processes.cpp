#include "host/gtk/engine/helper_processes.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/core/glib_owned.h"

namespace tavrok {

namespace {

// Long enough for a process that answers to end by itself, short enough not to keep the desktop
// waiting for a window that has gone.
constexpr gint64 GRACE_US = G_USEC_PER_SEC;
constexpr gulong POLL_US = 10'000;
// How long a killed process's parent may take to reap it.
constexpr gint64 REAP_US = G_USEC_PER_SEC / 5;
// A killed process's parent may start another before it goes; a few rounds end those too.
constexpr int KILL_ROUNDS = 3;

// Every process now with its parent, from /proc/PID/stat: "pid (name) state ppid ...", where the
// name may hold spaces and parentheses.
std::vector<std::pair<pid_t, pid_t>> processes_and_parents() {
    std::vector<std::pair<pid_t, pid_t>> found;
    Owned<GDir, g_dir_close> proc{g_dir_open("/proc", 0, nullptr)};
    if (!proc) return found;
    while (const char* entry = g_dir_read_name(proc.get())) {
        if (!g_ascii_isdigit(entry[0])) continue;
        std::ifstream file(std::string("/proc/") + entry + "/stat");
        const std::string stat{std::istreambuf_iterator<char>(file), {}};
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 > stat.size()) continue;
        found.emplace_back(static_cast<pid_t>(std::strtol(entry, nullptr, 10)),
                           static_cast<pid_t>(std::strtol(stat.c_str() + close + 4, nullptr, 10)));
    }
    return found;
}

// The processes this process started, and theirs: the sandbox's processes, and the web process
// inside it, are the children of the sandbox, not of this process. The window starts no program
// of its own: every one of them is the web view's.
std::vector<pid_t> descendants() {
    const auto all = processes_and_parents();
    std::vector<pid_t> found;
    std::vector<pid_t> parents = {getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto& [pid, ppid] : all) {
            if (ppid != parent) continue;
            found.push_back(pid);
            parents.push_back(pid);
        }
    }
    return found;
}

// Reaps those of `running` that are this process's children and have ended, and forgets those
// that have gone; whether none is left.
bool reap(std::vector<pid_t>& running) {
    std::erase_if(running, [](pid_t process) {
        return waitpid(process, nullptr, WNOHANG) != 0 && kill(process, 0) != 0;
    });
    return running.empty();
}

}  // namespace

void end_helper_processes() {
    std::vector<pid_t> running = descendants();
    const gint64 deadline = g_get_monotonic_time() + GRACE_US;
    while (!reap(running) && g_get_monotonic_time() < deadline) g_usleep(POLL_US);
    // Looked for again: the sandbox may have started a process meanwhile. The deepest first, each
    // once its parent has reaped the one below it: a process killed together with its parent
    // would be left to whatever adopts it, and where nothing reaps (a container's first process
    // often does not), it would stay behind as a zombie.
    for (int round = 0; round < KILL_ROUNDS; ++round) {
        running = descendants();
        if (running.empty()) return;
        for (auto process = running.rbegin(); process != running.rend(); ++process) {
            kill(*process, SIGKILL);
            std::vector<pid_t> one = {*process};
            const gint64 reaped_by = g_get_monotonic_time() + REAP_US;
            while (!reap(one) && g_get_monotonic_time() < reaped_by) g_usleep(POLL_US);
        }
    }
}

}  // namespace tavrok
