#include "host/gtk/engine/background.h"

#include <memory>
#include <utility>

namespace tavrok {

namespace {

struct Job {
    std::function<void()> work;
    std::function<void()> done;
};

gboolean complete(gpointer data) {
    static_cast<Job*>(data)->done();
    return G_SOURCE_REMOVE;
}

void run(gpointer data, gpointer) {
    auto* job = static_cast<Job*>(data);
    job->work();
    // The job travels on to the main loop, which frees it after `done`.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, complete, job,
                    [](gpointer finished) { delete static_cast<Job*>(finished); });
}

}  // namespace

void release_workers(GThreadPool* pool) {
    g_thread_pool_free(pool, TRUE, FALSE);
}

Workers start_workers() {
    // One thread: a newer job waits for the step the older one is in, not for all of it, since
    // a superseded open stops between its steps.
    return Workers{.pool = Owned<GThreadPool, release_workers>{
                       g_thread_pool_new(run, nullptr, 1, FALSE, nullptr)}};
}

void run_in_background(GThreadPool* pool, std::function<void()> work, std::function<void()> done) {
    auto job = std::make_unique<Job>(Job{std::move(work), std::move(done)});
    if (g_thread_pool_push(pool, job.get(), nullptr)) job.release();
}

}  // namespace tavrok
