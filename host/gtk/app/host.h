// The native host: the one window with its web view, and what the shell page reaches through it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>
#include <vector>

#include "host/core/app_config.h"
#include "host/gtk/desktop/file_watch.h"
#include "host/gtk/engine/background.h"
#include "host/gtk/engine/engine_life.h"
#include "host/gtk/reading/busy_indicator.h"
#include "host/gtk/reading/find_bar.h"
#include "host/gtk/reading/gradual_showing.h"
#include "host/gtk/reading/outline_panel.h"
#include "viewer/viewer.h"

namespace tavrok {

struct PageReach;

// Everything the host holds for a run: the fixed configuration, the command line, the window
// with its view, and the viewer of the shell page that is loaded now.
struct Host {
    AppConfig config;
    std::vector<std::string_view> argv;
    bool automation = false;  // driven by a test's WebDriver (test build only)
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::shared_ptr<Viewer> viewer;
    const PageReach* page = nullptr;  // what the page's calls reach of the above
    FindBar find_bar;
    OutlinePanel outline;
    EngineLife engine;
    Workers workers;  // reads and processes documents away from the main loop
    BusyIndicator busy;
    FileWatch file_watch;
    GradualShowing gradual;
};

// Starts the application and runs it until its window closes; the process's exit status.
int run_host(int argc, char** argv);

}  // namespace tavrok
