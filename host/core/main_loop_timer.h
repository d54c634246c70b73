// A one-shot timer on the main loop, owned: it stops when its holder is reset or goes.
#pragma once

#include <glib.h>

#include "host/core/glib_owned.h"

namespace tavrok {

inline void stop_timer(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}

using MainLoopTimer = Owned<GSource, stop_timer>;

// Runs `fire` with `data` once, `milliseconds` from now; `fire` returns G_SOURCE_REMOVE.
inline MainLoopTimer start_timer(guint milliseconds, GSourceFunc fire, gpointer data) {
    MainLoopTimer timer{g_timeout_source_new(milliseconds)};
    g_source_set_callback(timer.get(), fire, data, nullptr);
    g_source_attach(timer.get(), nullptr);
    return timer;
}

}  // namespace tavrok
