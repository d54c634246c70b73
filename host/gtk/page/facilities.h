// The shell's facilities that the access grant lets a page call: the open dialog, the application
// information, and the viewer's page events.
#pragma once

#include <string_view>

#include "format/json_value.h"
#include "host/gtk/page/calls.h"

namespace tavrok {

// Carries out the granted operation `name`; `done` runs later with its outcome.
void run_facility(const PageReach& reach, std::string_view name, const JsonValue& args,
                  CallDone done);

}  // namespace tavrok
