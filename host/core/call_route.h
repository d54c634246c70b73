// Where a call from a page goes: a host command, a granted facility, or back as a failure.
#pragma once

#include <string>
#include <string_view>

#include "host/core/access_grant.h"
#include "host/core/product_info.h"
#include "viewer/viewer.h"

namespace tavrok {

enum class CallRoute {
    host_command,  // answered by the dispatcher, outside the grant
    facility,      // a shell facility the grant allows
    refused,       // a shell facility the grant does not allow for this caller
    unknown,       // no such command
};

// Every operation the shell knows, granted or not; a call of any other name is unknown. The
// window's own operations are known so that a page that asks for them is told it may not.
inline constexpr std::string_view SHELL_OPERATIONS[] = {
    "dialog.open",  "app.info",         "viewer.drawn",    "viewer.open",
    "viewer.print", "window.set_title", "window.set_size", "window.set_position",
    "window.close", "window.create",    "webview.create",
};

CallRoute route_call(const AccessGrant& grant, const CallSource& source, std::string_view name);

// The outcome of a call that failed, with `text` as the failure the page receives.
CallOutcome call_failure(std::string_view text);

// The failure texts that go back to the page for a refused or an unknown call.
std::string refusal_text(std::string_view name);
std::string unknown_command_text(std::string_view name);

// The result of "app.info": the product record as a JSON object.
std::string app_info_json(const ProductInfo& product);

}  // namespace tavrok
