// The web engine the window's view runs on: nothing kept after the run, its web processes in
// WebKit's sandbox (bubblewrap with its seccomp filter, D-Bus reached only through
// xdg-dbus-proxy) and under a memory limit suited to the machine, and a view with only the
// features the shell page and a rendered document use.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "host/core/glib_owned.h"

namespace tavrok {

// Why the program does not show documents for root: WebKit's sandbox run by root cannot wall
// the engine off. None for any other user, or when WebKit was told to run without the sandbox
// (its own WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS), which is then the user's own choice.
std::optional<std::string> root_refusal();

// Why WebKit's sandbox cannot start here, or none when it can or when WebKit was told to run
// without it. WebKit itself would only abort without a word that a reader could act on.
std::optional<std::string> sandbox_failure();

// A context whose web processes, none started yet, will run in the sandbox.
GObjectPtr<WebKitWebContext> make_web_context();

// Switches off in `settings` what neither the shell page nor a rendered document uses.
void restrict_view_settings(WebKitSettings* settings);

}  // namespace tavrok
