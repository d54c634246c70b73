// The web view's helper processes (web content, network) that this process started.
#pragma once

namespace tavrok {

// Once the web view and its context are released, WebKit tells its processes to end; this waits
// until those that are children of this process are gone, so that none outlives the program.
// Other children (an application the opener started) are left alone. It gives up after a few
// seconds rather than hang the exit on a process that does not end.
void wait_for_helper_processes();

}  // namespace tavrok
