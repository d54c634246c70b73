// The processes that this process started for the web view: the web and network processes, the
// sandbox (bubblewrap) around the web process and the D-Bus proxies it reaches the desktop through.
#pragma once

namespace tavrok {

// Once the web view and its context are released, WebKit tells its processes to end; this waits
// a short grace for every process this one started (and those they started: the sandbox's and
// the web process inside it) to end, then kills those that have not (a web process that is
// stopped or busy never answers), so that none outlives the program.
void end_helper_processes();

}  // namespace tavrok
