// The shown document's file, watched: when it changes on disk, it is read again once the writes
// have settled, keeping the reader's place. A file that disappears leaves the shown document.
// Through a symbolic link, both the link and the file it points to are watched: a save of the
// file and a link pointed elsewhere both show.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "host/core/glib_owned.h"
#include "host/core/main_loop_timer.h"

namespace tavrok {

// How long the file must stay unchanged before it is read again, in milliseconds.
inline constexpr guint SETTLE_MS = 300;

struct FileWatch {
    std::function<void()> reread;  // reads the shown document again, keeping the reader's place
    std::function<void()> gone;    // told when the changes settle with the file gone
    std::string path;              // the watched file; empty while none is
    GObjectPtr<GFileMonitor> monitor;
    std::string target;  // the file the path's symbolic link points to; empty for a plain file
    GObjectPtr<GFileMonitor> target_monitor;
    MainLoopTimer settle;  // runs from the last change until the file is read again
};

// Watches `path` in place of the file watched before; the empty path watches nothing.
void watch_file(FileWatch& watch, const std::string& path);

}  // namespace tavrok
