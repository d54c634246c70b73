/*
 * Lets a call through only when the caller's window label and origin both equal the grant's and
 * the operation is one the grant lists.
 */
#include "host/core/access_grant.h"

#include <algorithm>

namespace tavrok {

bool grant_allows(const AccessGrant& grant, const CallSource& source, std::string_view operation) {
    if (source.window_label != grant.window_label || source.origin != grant.origin) return false;
    return std::ranges::find(grant.operations, operation) != grant.operations.end();
}

}  // namespace tavrok
