#include "host/gtk/desktop/file_watch.h"

#include <cstdlib>

namespace tavrok {

namespace {

void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data);

// A monitor of the file at `path` that tells `watch` of its changes; none where the system gives
// none (no inotify, say), and the file is then simply not followed.
GObjectPtr<GFileMonitor> monitor_file(const std::string& path, FileWatch& watch) {
    GObjectPtr<GFile> file{g_file_new_for_path(path.c_str())};
    GObjectPtr<GFileMonitor> monitor{
        g_file_monitor_file(file.get(), G_FILE_MONITOR_NONE, nullptr, nullptr)};
    if (monitor) g_signal_connect(monitor.get(), "changed", G_CALLBACK(on_changed), &watch);
    return monitor;
}

// A monitor follows the name it was given in its folder: a link's own name changes only when the
// link does. So the file it points to, once every link on the way is followed, is watched too,
// and watched anew when the link comes to point elsewhere.
void follow_link(FileWatch& watch) {
    std::string target;
    if (g_file_test(watch.path.c_str(), G_FILE_TEST_IS_SYMLINK)) {
        if (const Owned<char, std::free> real{realpath(watch.path.c_str(), nullptr)}) {
            target = real.get();
        }
    }
    if (target == watch.target) return;
    watch.target = target;
    watch.target_monitor.reset();
    if (!target.empty()) watch.target_monitor = monitor_file(target, watch);
}

gboolean on_settled(gpointer data) {
    FileWatch& watch = *static_cast<FileWatch*>(data);
    watch.settle.reset();
    follow_link(watch);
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
    watch.target_monitor.reset();
    watch.target.clear();
    watch.path = path;
    if (path.empty()) return;
    watch.monitor = monitor_file(path, watch);
    follow_link(watch);
}

}  // namespace tavrok
