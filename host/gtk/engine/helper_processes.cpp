#include "host/gtk/engine/helper_processes.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/glib_owned.h"

namespace tavrok {

namespace {

constexpr gint64 PATIENCE_US = 5 * G_USEC_PER_SEC;
constexpr gulong POLL_US = 10'000;

// WebKit names its helper programs WebKitWebProcess, WebKitNetworkProcess and so on.
constexpr std::string_view HELPER_PREFIX = "WebKit";

// The children of this process that are WebKit's helpers, from /proc/PID/stat:
// "pid (name) state ppid ...", where the name may hold spaces and parentheses.
std::vector<pid_t> helper_children() {
    std::vector<pid_t> helpers;
    Owned<GDir, g_dir_close> proc{g_dir_open("/proc", 0, nullptr)};
    if (!proc) return helpers;
    const pid_t self = getpid();
    while (const char* entry = g_dir_read_name(proc.get())) {
        if (!g_ascii_isdigit(entry[0])) continue;
        std::ifstream file(std::string("/proc/") + entry + "/stat");
        const std::string stat{std::istreambuf_iterator<char>(file), {}};
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        const std::string_view name = std::string_view(stat).substr(open + 1, close - open - 1);
        const long parent = std::strtol(stat.c_str() + close + 4, nullptr, 10);
        if (parent == self && name.starts_with(HELPER_PREFIX)) {
            helpers.push_back(static_cast<pid_t>(std::strtol(entry, nullptr, 10)));
        }
    }
    return helpers;
}

}  // namespace

void wait_for_helper_processes() {
    const gint64 deadline = g_get_monotonic_time() + PATIENCE_US;
    std::vector<pid_t> running = helper_children();
    while (!running.empty()) {
        std::erase_if(running, [](pid_t helper) { return waitpid(helper, nullptr, WNOHANG) != 0; });
        if (running.empty() || g_get_monotonic_time() > deadline) return;
        g_usleep(POLL_US);
    }
}

}  // namespace tavrok
