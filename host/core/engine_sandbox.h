// How the web engine decides about its sandbox, so that the program checks what the engine will
// do and not something near it.
#pragma once

namespace tavrok {

// The engine's own switch for running its web processes without the sandbox.
inline constexpr const char* SANDBOX_OFF_VARIABLE = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// The programs the engine starts its sandbox with, by the full paths its build fixed: it runs
// these whatever PATH holds, so a PATH without them does not keep the sandbox from starting.
inline constexpr const char* SANDBOX_PROGRAM = "/usr/bin/bwrap";
inline constexpr const char* DBUS_PROXY_PROGRAM = "/usr/bin/xdg-dbus-proxy";

// Whether the engine runs without its sandbox for `value`, the switch's value (null when it is not
// set): WebKitGTK's rule is any value but exactly "0", the empty one included. "0" leaves the
// sandbox on, and the engine then aborts where it cannot start it.
bool sandbox_switched_off(const char* value);

}  // namespace tavrok
