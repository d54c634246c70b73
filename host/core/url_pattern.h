// Patterns for the URLs a page may open externally: "*" stands for any sequence of characters,
// every other character stands for itself.
#pragma once

#include <string_view>

namespace tavrok {

bool matches_url_pattern(std::string_view pattern, std::string_view url);

}  // namespace tavrok
