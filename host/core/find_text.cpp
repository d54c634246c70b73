/*
 * Formats the search bar's match status; match_position_text falls back to match_count_text
 * whenever the current match is unknown.
 */
#include "host/core/find_text.h"

namespace tavrok {

std::string match_count_text(unsigned count) {
    if (count == 0) return std::string(NOT_FOUND_TEXT);
    if (count > MAX_FIND_MATCHES) return std::to_string(MAX_FIND_MATCHES) + "+ eşleşme";
    return std::to_string(count) + " eşleşme";
}

std::string match_position_text(unsigned current, unsigned count) {
    // Past the cap the count is only a lower bound, so a current beyond it still shows: current
    // 1200 with count 1001 gives "1200 / 1000+".
    if (count == 0 || current == 0 || (current > count && count <= MAX_FIND_MATCHES)) {
        return match_count_text(count);
    }
    const std::string total =
        count > MAX_FIND_MATCHES ? std::to_string(MAX_FIND_MATCHES) + "+" : std::to_string(count);
    return std::to_string(current) + " / " + total;
}

}  // namespace tavrok
