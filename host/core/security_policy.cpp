/*
 * Copies a policy one directive at a time, adding the script hash source after the script-src
 * directive.
 */
#include "host/core/security_policy.h"

namespace tavrok {

std::string served_security_policy(std::string_view policy, std::string_view script_hash_source) {
    std::string served;
    std::string_view rest = policy;
    while (!rest.empty()) {
        // Directives are split on "; " exactly. Example: "default-src 'self'; script-src 'self'"
        // with hash H gives "default-src 'self'; script-src 'self' H".
        std::size_t end = rest.find("; ");
        std::string_view directive = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        if (!served.empty()) served += "; ";
        served += directive;
        if (directive.starts_with("script-src ")) {
            served += ' ';
            served += script_hash_source;
        }
    }
    return served;
}

}  // namespace tavrok
