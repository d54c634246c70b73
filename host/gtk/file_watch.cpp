#include "host/gtk/file_watch.h"

#include "host/gtk/host.h"
#include "host/gtk/reading_place.h"

namespace tavrok {

namespace {

gboolean on_settled(gpointer data) {
    Host& host = *static_cast<Host*>(data);
    host.file_watch.settle.reset();
    // Gone (deleted, or moved away while an editor saves): the shown document stays.
    if (!g_file_test(host.file_watch.path.c_str(), G_FILE_TEST_IS_REGULAR)) return G_SOURCE_REMOVE;
    reload_keeping_place(host);
    return G_SOURCE_REMOVE;
}

// Every write restarts the wait, so that a file being saved is read once, when it is complete.
// An editor that saves by renaming a new file over the old one shows here as its creation.
void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    switch (event) {
        case G_FILE_MONITOR_EVENT_CHANGED:
        case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
        case G_FILE_MONITOR_EVENT_CREATED:
            host.file_watch.settle.reset();
            host.file_watch.settle = start_timer(SETTLE_MS, on_settled, &host);
            return;
        default:
            return;
    }
}

}  // namespace

void watch_file(Host& host, const std::string& path) {
    FileWatch& watch = host.file_watch;
    if (path == watch.path) return;
    watch.settle.reset();
    watch.monitor.reset();
    watch.path = path;
    if (path.empty()) return;
    GObjectPtr<GFile> file{g_file_new_for_path(path.c_str())};
    // Without a monitor (no inotify, say) the file is simply not followed.
    watch.monitor.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_NONE, nullptr, nullptr));
    if (watch.monitor) {
        g_signal_connect(watch.monitor.get(), "changed", G_CALLBACK(on_changed), &host);
    }
}

}  // namespace tavrok
