/*
 * Cuts a URL down to its scheme and authority, and lets the web view go only to frame documents
 * and to paths under the application's own origin.
 */
#include "host/core/app_origin.h"

namespace tavrok {

std::string_view origin_of(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || url.substr(colon + 1, 2) != "//") {
        return {};
    }
    std::size_t end = url.find_first_of("/?#", colon + 3);
    return url.substr(0, end);
}

bool is_allowed_navigation(std::string_view url) {
    if (url == "about:srcdoc" || url == "about:blank") return true;
    return origin_of(url) == APP_ORIGIN && url.size() > APP_ORIGIN.size() &&
           url[APP_ORIGIN.size()] == '/';
}

}  // namespace tavrok
