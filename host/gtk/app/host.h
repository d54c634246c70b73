// The native host: the one window with its web view, and what the shell page reaches through it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "host/core/app_config.h"
#include "viewer/viewer.h"

namespace tavrok {

struct BusyIndicator;
struct EngineLife;
struct FileWatch;
struct FindBar;
struct GradualShowing;
struct OutlinePanel;
struct PageReach;
struct ReadingPlace;
struct Workers;

// Everything the host holds for a run: the fixed configuration, the command line, the window
// with its view, and the viewer of the shell page that is loaded now.
struct Host {
    AppConfig config;
    std::vector<std::string_view> argv;
    bool automation = false;  // driven by a test's WebDriver (test build only)
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GtkWidget* sandbox_notice = nullptr;  // the label that says the sandbox is off, if it is
    std::shared_ptr<Viewer> viewer;
    const PageReach* page = nullptr;  // what the page's calls reach of the above
    // The features the window holds state for, made and wired in host.cpp.
    std::unique_ptr<FindBar> find_bar;
    std::unique_ptr<OutlinePanel> outline;
    std::unique_ptr<EngineLife> engine;
    std::unique_ptr<Workers> workers;  // reads and processes documents away from the main loop
    std::unique_ptr<BusyIndicator> busy;
    std::unique_ptr<FileWatch> file_watch;
    std::unique_ptr<GradualShowing> gradual;
    std::unique_ptr<ReadingPlace> place;  // the reader's place in the shown document
    // Told of what the window does that shows nowhere on screen (an open starting or ending, the
    // file watched, a key given back to the view), one line each; the test build's report sets
    // it, so that its tests can wait for these instead of for time.
    std::function<void(std::string_view)> signs;
};

// Starts the application and runs it until its window closes; the process's exit status.
int run_host(int argc, char** argv);

}  // namespace tavrok
