// Serves the packaged assets to the web view under the app's own scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "host/core/app_config.h"

namespace tavrok {

// `config` stays for the whole run.
void register_app_scheme(const AppConfig& config, WebKitWebContext* context);

}  // namespace tavrok
