// Calls from the shell page, or from the viewer on its behalf: routed to the host commands or to
// the shell's facilities as the access grant decides. Every call completes later, from the loop.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "format/json_value.h"
#include "host/core/access_grant.h"
#include "host/core/app_config.h"
#include "viewer/viewer.h"

namespace tavrok {

using CallDone = std::function<void(CallOutcome)>;

// What a page's calls reach of the window, held by reference: the window's owner keeps each of
// them for the whole run, and they change as the window, its view and its page come and go.
struct PageReach {
    const AppConfig& config;
    const std::vector<std::string_view>& argv;  // the command line, for "cli_open_paths"
    GtkWidget* const& window;                   // the dialogs' parent
    WebKitWebView* const& view;                 // the view whose page calls
    const std::shared_ptr<Viewer>& viewer;      // the viewer of the page loaded now
};

void dispatch_call(const PageReach& reach, const CallSource& source, std::string_view name,
                   const JsonValue& args, CallDone done);

// Completes `done` with `outcome` from the event loop, never inside the caller.
void complete_later(CallDone done, CallOutcome outcome);

}  // namespace tavrok
