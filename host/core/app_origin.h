// The application's own origin, under which the packaged assets are served, and the navigations
// the web view may make.
#pragma once

#include <string_view>

namespace tavrok {

inline constexpr std::string_view APP_SCHEME = "tavrok";
// Always with a host: a URL with an authority has a tuple origin, so 'self' means this origin.
inline constexpr std::string_view APP_ORIGIN = "tavrok://app";

// "scheme://authority" of a URL; empty when the URL has no authority (about:, data:, mailto:).
std::string_view origin_of(std::string_view url);

// Whether the web view may go to `url`: the app's own pages, and the frame's document
// (about:srcdoc, about:blank). Anything else, a dropped file included, is not navigated to.
bool is_allowed_navigation(std::string_view url);

}  // namespace tavrok
