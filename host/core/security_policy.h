// The content security policy under which the shell page, and the document framed in it, run.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

inline constexpr std::string_view PAGE_SECURITY_POLICY =
    "default-src 'self'; img-src 'self' data: https:; style-src 'self' 'unsafe-inline'; "
    "script-src 'self' 'unsafe-inline'";

// The policy text as served with an HTML page: `policy` with `script_hash_source` appended to the
// sources of its script-src directive.
std::string served_security_policy(std::string_view policy, std::string_view script_hash_source);

}  // namespace tavrok
