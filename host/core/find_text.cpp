#include "host/core/find_text.h"

namespace tavrok {

std::string match_count_text(unsigned count) {
    if (count == 0) return std::string(NOT_FOUND_TEXT);
    if (count > MAX_FIND_MATCHES) return std::to_string(MAX_FIND_MATCHES) + "+ eşleşme";
    return std::to_string(count) + " eşleşme";
}

}  // namespace tavrok
