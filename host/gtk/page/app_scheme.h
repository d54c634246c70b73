// Serves the packaged assets to the web view under the app's own scheme.
#pragma once

#include "host/gtk/app/host.h"

namespace tavrok {

void register_app_scheme(Host& host, WebKitWebContext* context);

}  // namespace tavrok
