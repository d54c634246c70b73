// The texts of the search bar: its placeholder, the names its controls give a screen reader, and
// what it says about the matches.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

inline constexpr std::string_view FIND_PLACEHOLDER_TEXT = "Belgede ara";
inline constexpr std::string_view NOT_FOUND_TEXT = "Bulunamadı";
// The entry is named by what it does, as its placeholder says.
inline constexpr std::string_view FIND_ENTRY_NAME = FIND_PLACEHOLDER_TEXT;
inline constexpr std::string_view PREVIOUS_MATCH_NAME = "Önceki eşleşme";
inline constexpr std::string_view NEXT_MATCH_NAME = "Sonraki eşleşme";
inline constexpr std::string_view CLOSE_FIND_NAME = "Aramayı kapat";
// Matches past this many are not counted one by one.
inline constexpr unsigned MAX_FIND_MATCHES = 1000;

// What the search bar says after `count` matches: "Bulunamadı" for none, "3 eşleşme", or
// "1000+ eşleşme" for more than MAX_FIND_MATCHES.
std::string match_count_text(unsigned count);

// What the search bar says once it knows which match is the current one: "2 / 3", or "2 / 1000+"
// past MAX_FIND_MATCHES; "Bulunamadı" for none, and the bare count while `current` is 0 or
// beyond the matches, which is unknown.
std::string match_position_text(unsigned current, unsigned count);

}  // namespace tavrok
