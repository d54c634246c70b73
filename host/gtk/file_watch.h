// The shown document's file, watched: when it changes on disk, it is read again once the writes
// have settled, keeping the reader's place. A file that disappears leaves the shown document.
#pragma once

#include <gio/gio.h>

#include <string>

#include "host/core/glib_owned.h"
#include "host/gtk/main_loop_timer.h"

namespace tavrok {

struct Host;

// How long the file must stay unchanged before it is read again, in milliseconds.
inline constexpr guint SETTLE_MS = 300;

struct FileWatch {
    std::string path;  // the watched file; empty while none is
    GObjectPtr<GFileMonitor> monitor;
    MainLoopTimer settle;  // runs from the last change until the file is read again
};

// Watches `path` in place of the file watched before; the empty path watches nothing.
void watch_file(Host& host, const std::string& path);

}  // namespace tavrok
