#include "host/gtk/desktop/file_watch.h"

namespace tavrok {

namespace {

gboolean on_settled(gpointer data) {
    FileWatch& watch = *static_cast<FileWatch*>(data);
    watch.settle.reset();
    // Gone (deleted, or moved away while an editor saves): the shown document stays.
    if (!g_file_test(watch.path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        if (watch.gone) watch.gone();
        return G_SOURCE_REMOVE;
    }
    watch.reread();
    return G_SOURCE_REMOVE;
}

// Every write restarts the wait, so that a file being saved is read once, when it is complete.
// An editor that saves by renaming a new file over the old one shows here as its creation; one
// that deletes the file first, as its deletion and then its creation.
void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
    FileWatch& watch = *static_cast<FileWatch*>(data);
    switch (event) {
        case G_FILE_MONITOR_EVENT_CHANGED:
        case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
        case G_FILE_MONITOR_EVENT_CREATED:
        case G_FILE_MONITOR_EVENT_DELETED:
            watch.settle.reset();
            watch.settle = start_timer(SETTLE_MS, on_settled, &watch);
            return;
        default:
            return;
    }
}

}  // namespace

void watch_file(FileWatch& watch, const std::string& path) {
    if (path == watch.path) return;
    watch.settle.reset();
    watch.monitor.reset();
    watch.path = path;
    if (path.empty()) return;
    GObjectPtr<GFile> file{g_file_new_for_path(path.c_str())};
    // Without a monitor (no inotify, say) the file is simply not followed.
    watch.monitor.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_NONE, nullptr, nullptr));
    if (watch.monitor) {
        g_signal_connect(watch.monitor.get(), "changed", G_CALLBACK(on_changed), &watch);
    }
}

}  // namespace tavrok
