#include "host/core/access_grant.h"

#include <algorithm>

#include "host/core/url_pattern.h"

namespace tavrok {

bool grant_allows(const AccessGrant& grant, const CallSource& source, std::string_view operation,
                  const JsonValue& args) {
    if (source.window_label != grant.window_label || source.origin != grant.origin) return false;
    if (std::ranges::find(grant.operations, operation) == grant.operations.end()) return false;
    if (operation != "opener.open_url") return true;
    std::optional<JsonValue> url = member_of(args, "url");
    if (!url || !is_text(*url)) return false;
    return std::ranges::any_of(grant.open_url_patterns, [&](std::string_view pattern) {
        return matches_url_pattern(pattern, text_of(*url));
    });
}

}  // namespace tavrok
