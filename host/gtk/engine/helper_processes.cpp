#include "host/gtk/engine/helper_processes.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/read_file.h"
#include "host/core/glib_owned.h"

namespace tavrok {

namespace {

// Long enough for a process that answers to end by itself, short enough not to keep the desktop
// waiting for a window that has gone.
constexpr gint64 GRACE_US = G_USEC_PER_SEC;
constexpr gulong POLL_US = 10'000;
// How long a killed process's parent may take to reap it.
constexpr gint64 REAP_US = G_USEC_PER_SEC / 5;
// How long killed processes may take to go before the program ends regardless.
constexpr gint64 GONE_US = 5 * G_USEC_PER_SEC;
// A killed process's parent may start another before it goes; a few rounds end those too.
constexpr int KILL_ROUNDS = 3;

// A process's stat line is a few hundred bytes.
constexpr std::size_t STAT_CEILING = 4096;

// The process `pid` from its /proc/PID/stat, "pid (name) state ppid ... starttime ...", where the
// name may hold spaces and parentheses; nothing once it has gone. A process may go between the
// opening of its file and the reading of it, which then fails (a file stream would throw).
std::optional<HelperProcess> read_process(pid_t pid) {
    const Expected<std::string, std::string> read =
        read_whole_file("/proc/" + std::to_string(pid) + "/stat", STAT_CEILING);
    if (!read) return std::nullopt;
    const std::string& stat = *read;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // After the name: the state, the parent, then the fields up to starttime, the 22nd.
    std::istringstream fields(stat.substr(close + 1));
    HelperProcess process{.pid = pid};
    fields >> process.state >> process.parent;
    std::string skipped;
    for (int field = 5; field < 22 && fields; ++field) fields >> skipped;
    fields >> process.started;
    if (!fields) return std::nullopt;
    return process;
}

std::vector<HelperProcess> all_processes() {
    std::vector<HelperProcess> found;
    Owned<GDir, g_dir_close> proc{g_dir_open("/proc", 0, nullptr)};
    if (!proc) return found;
    while (const char* entry = g_dir_read_name(proc.get())) {
        if (!g_ascii_isdigit(entry[0])) continue;
        const auto process = read_process(static_cast<pid_t>(std::strtol(entry, nullptr, 10)));
        if (process) found.push_back(*process);
    }
    return found;
}

// Whether `process` still runs as the process that was noted: not gone, not ended and waiting to
// be reaped, and not another process under the same id.
bool still_running(const HelperProcess& process) {
    const auto now = read_process(process.pid);
    return now && now->started == process.started && now->state != 'Z';
}

// Whether `process` has gone altogether: ended and reaped by its parent.
bool gone(const HelperProcess& process) {
    const auto now = read_process(process.pid);
    return !now || now->started != process.started;
}

bool among(const std::vector<HelperProcess>& processes, pid_t pid) {
    return std::any_of(processes.begin(), processes.end(),
                       [pid](const HelperProcess& p) { return p.pid == pid; });
}

// Reaps those of `running` that are this process's children and have ended, and forgets those
// that no longer run; whether none is left.
bool reap(std::vector<HelperProcess>& running) {
    std::erase_if(running, [](const HelperProcess& process) {
        waitpid(process.pid, nullptr, WNOHANG);
        return !still_running(process);
    });
    return running.empty();
}

}  // namespace

// The sandbox's processes, and the web process inside it, are the children of the sandbox, not of
// this process. The window starts no program of its own: every one of them is the web view's.
// Parents come before their children.
std::vector<HelperProcess> helper_processes() {
    const auto all = all_processes();
    std::vector<HelperProcess> found;
    std::vector<pid_t> parents = {getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const HelperProcess& process : all) {
            if (process.parent != parent) continue;
            found.push_back(process);
            parents.push_back(process.pid);
        }
    }
    return found;
}

void end_helper_processes(std::vector<HelperProcess> noted) {
    std::vector<HelperProcess> running = helper_processes();
    for (const HelperProcess& process : noted) {
        if (!among(running, process.pid)) running.push_back(process);
    }
    const gint64 deadline = g_get_monotonic_time() + GRACE_US;
    while (!reap(running) && g_get_monotonic_time() < deadline) g_usleep(POLL_US);
    std::vector<HelperProcess> killed;
    // Those adopted by the system meanwhile are killed as they were noted, if they still run as
    // that process. The first process of a sandbox ignores a polite signal from outside it.
    const auto below = helper_processes();
    for (const HelperProcess& process : running) {
        if (!among(below, process.pid) && still_running(process)) {
            kill(process.pid, SIGKILL);
            killed.push_back(process);
        }
    }
    // Looked for again: the sandbox may have started a process meanwhile. The deepest first, each
    // once its parent has reaped the one below it: a process killed together with its parent
    // would be left to whatever adopts it, and where nothing reaps (a container's first process
    // often does not), it would stay behind as a zombie.
    for (int round = 0; round < KILL_ROUNDS; ++round) {
        running = helper_processes();
        if (running.empty()) break;
        for (auto process = running.rbegin(); process != running.rend(); ++process) {
            kill(process->pid, SIGKILL);
            killed.push_back(*process);
            const gint64 reaped_by = g_get_monotonic_time() + REAP_US;
            while (waitpid(process->pid, nullptr, WNOHANG) <= 0 && !gone(*process) &&
                   g_get_monotonic_time() < reaped_by) {
                g_usleep(POLL_US);
            }
        }
    }
    // A killed process is gone only once the kernel has freed what it held, which for a big web
    // process on a busy machine can take seconds; until then the sandbox's first process, which
    // ends with it, still runs. The program ends after them, within a bound.
    const gint64 gone_by = g_get_monotonic_time() + GONE_US;
    while (!reap(killed) && g_get_monotonic_time() < gone_by) g_usleep(POLL_US);
}

}  // namespace tavrok
