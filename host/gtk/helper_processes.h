// The web view's helper processes (web content, network) that this process started.
#pragma once

namespace tavrok {

// Once the web view and its context are released, its processes are told to end; this waits
// until every process this one started is gone, so that none outlives the program. It gives up
// after a few seconds rather than hang the exit on a process that does not end.
void wait_for_helper_processes();

}  // namespace tavrok
