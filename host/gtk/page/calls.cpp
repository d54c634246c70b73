#include "host/gtk/page/calls.h"

#include <glib.h>

#include "host/core/call_route.h"
#include "host/core/host_commands.h"
#include "host/gtk/page/facilities.h"

namespace tavrok {

namespace {

struct PendingCompletion {
    CallDone done;
    CallOutcome outcome;
};

}  // namespace

void complete_later(CallDone done, CallOutcome outcome) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<PendingCompletion*>(data);
            pending->done(std::move(pending->outcome));
            return G_SOURCE_REMOVE;
        },
        new PendingCompletion{std::move(done), std::move(outcome)},
        [](gpointer data) { delete static_cast<PendingCompletion*>(data); });
}

void dispatch_call(const PageReach& reach, const CallSource& source, std::string_view name,
                   const JsonValue& args, CallDone done) {
    switch (route_call(reach.config.grant, source, name)) {
        case CallRoute::host_command:
            complete_later(std::move(done), *run_host_command(name, args, reach.argv));
            return;
        case CallRoute::facility:
            run_facility(reach, name, args, std::move(done));
            return;
        case CallRoute::refused:
            complete_later(std::move(done), call_failure(refusal_text(name)));
            return;
        case CallRoute::unknown:
            complete_later(std::move(done), call_failure(unknown_command_text(name)));
            return;
    }
}

}  // namespace tavrok
