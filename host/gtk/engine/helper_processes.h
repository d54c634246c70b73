// The processes that this process started for the web view: the web and network processes, the
// sandbox (bubblewrap) around the web process and the D-Bus proxies it reaches the desktop through.
#pragma once

#include <sys/types.h>

#include <vector>

namespace tavrok {

// A process as it was found: an id names another process once the one it named has gone and been
// reaped, so the time it started (in clock ticks after boot) tells the two apart.
struct HelperProcess {
    pid_t pid = 0;
    pid_t parent = 0;
    unsigned long long started = 0;
    char state = 0;  // as /proc tells it: 'R', 'S', 'T' (stopped), 'Z' (ended, not reaped), ...
};

// The processes this process started, and theirs, now: noted before the web view goes, since
// a sandbox process whose parent ends first is adopted by the system and is then no longer found
// below this one.
std::vector<HelperProcess> helper_processes();

// Once the web view and its context are released, WebKit tells its processes to end; this waits
// a short grace for every process this one started (and those they started: the sandbox's and
// the web process inside it), those `noted` before included, to end, then kills those that have
// not (a web process that is stopped or busy never answers), so that none outlives the program.
void end_helper_processes(std::vector<HelperProcess> noted);

}  // namespace tavrok
