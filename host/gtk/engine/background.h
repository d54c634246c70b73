// Work that must not hold the main loop: reading and processing documents. One worker thread
// takes the jobs in order; each job's completion comes back to the main loop.
#pragma once

#include <glib.h>

#include <functional>

#include "host/core/glib_owned.h"

namespace tavrok {

// Lets the worker go without waiting for it: a job still running when the program ends is
// abandoned, so that closing the window never waits for a big document.
void release_workers(GThreadPool* pool);

// The one worker thread, owned.
struct Workers {
    Owned<GThreadPool, release_workers> pool;
};

Workers start_workers();

// Runs `work` on the worker, then `done` on the main loop.
void run_in_background(GThreadPool* pool, std::function<void()> work, std::function<void()> done);

}  // namespace tavrok
