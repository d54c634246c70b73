// The texts of the search bar: its placeholder and what it says about the matches.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

inline constexpr std::string_view FIND_PLACEHOLDER_TEXT = "Belgede ara";
inline constexpr std::string_view NOT_FOUND_TEXT = "Bulunamadı";
// Matches past this many are not counted one by one.
inline constexpr unsigned MAX_FIND_MATCHES = 1000;

// What the search bar says after `count` matches: "Bulunamadı" for none, "3 eşleşme", or
// "1000+ eşleşme" for more than MAX_FIND_MATCHES.
std::string match_count_text(unsigned count);

}  // namespace tavrok
