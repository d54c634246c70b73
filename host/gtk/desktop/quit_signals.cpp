#include "host/gtk/desktop/quit_signals.h"

#include <glib-unix.h>

#include <csignal>

namespace tavrok {

namespace {

gboolean on_quit_signal(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_CONTINUE;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit)
    : quit_(std::make_unique<std::function<void()>>(std::move(quit))),
      sources_({g_unix_signal_add(SIGTERM, on_quit_signal, quit_.get()),
                g_unix_signal_add(SIGINT, on_quit_signal, quit_.get()),
                g_unix_signal_add(SIGHUP, on_quit_signal, quit_.get())}) {}

QuitSignals::~QuitSignals() {
    for (guint source : sources_) g_source_remove(source);
}

}  // namespace tavrok
