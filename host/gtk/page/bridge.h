// The bridge between the shell page and the host.
//
// The page cannot reach the host directly. A relay script runs in an isolated script world of the
// top frame only, and only when the page comes from the app's own origin: it turns the page's
// "tavrok:call" DOM events into messages to the host and answers with "tavrok:reply" events.
// The message handler lives in that world, so no other frame or page can post to it, and only
// JSON texts cross between the worlds.
#pragma once

#include <string>
#include <string_view>

#include "host/gtk/page/calls.h"
#include "viewer/view_state.h"

namespace tavrok {

// `reach` stays for the whole run.
void install_bridge(const PageReach& reach, WebKitUserContentManager* manager);

// The script that delivers a state to the page as a "tavrok:state" DOM event whose detail is
// state_json(state). It only writes text, so the worker makes it with the rest of an open; a big
// page is copied into it once, and the state's JSON never exists whole besides it.
std::string state_message(const ViewState& state);
// Sends the page a message that state_message made.
void show_state(WebKitWebView* view, std::string_view message);

// Makes the document in the page's frame print through the web view's print dialog.
void print_frame(WebKitWebView* view);

}  // namespace tavrok
