#include "host/core/url_pattern.h"

namespace tavrok {

// Greedy glob matching with backtracking to the last star only: linear in practice, and never
// exponential whatever the URL holds.
bool matches_url_pattern(std::string_view pattern, std::string_view url) {
    std::size_t p = 0, u = 0;
    std::size_t star = std::string_view::npos, star_url = 0;
    while (u < url.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_url = u;
        } else if (p < pattern.size() && pattern[p] == url[u]) {
            ++p;
            ++u;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            u = ++star_url;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tavrok
