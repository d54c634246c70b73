// Calls from the shell page, or from the viewer on its behalf: routed to the host commands or to
// the shell's facilities as the access grant decides. Every call completes later, from the loop.
#pragma once

#include <string_view>

#include "format/json_value.h"
#include "host/core/access_grant.h"
#include "host/gtk/app/host.h"

namespace tavrok {

void dispatch_call(Host& host, const CallSource& source, std::string_view name,
                   const JsonValue& args, CallDone done);

// Completes `done` with `outcome` from the event loop, never inside the caller.
void complete_later(CallDone done, CallOutcome outcome);

}  // namespace tavrok
