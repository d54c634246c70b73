#include "host/gtk/quit_signals.h"

#include <glib-unix.h>
#include <signal.h>

#include "host/gtk/host.h"

namespace tavrok {

namespace {

gboolean on_quit_signal(gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (host.window) gtk_widget_destroy(host.window);
    return G_SOURCE_CONTINUE;
}

}  // namespace

QuitSignals::~QuitSignals() {
    for (guint source : sources_) g_source_remove(source);
}

QuitSignals quit_on_signals(Host& host) {
    return QuitSignals({g_unix_signal_add(SIGTERM, on_quit_signal, &host),
                        g_unix_signal_add(SIGINT, on_quit_signal, &host),
                        g_unix_signal_add(SIGHUP, on_quit_signal, &host)});
}

}  // namespace tavrok
