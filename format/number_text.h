// The text of a number in the value rules: shortest round-trip digits, laid out positionally for
// decimal exponents from -6 to 21 and with an exponent otherwise; "0" for both zeros, "Infinity"
// with its sign.
#pragma once

#include <cstddef>
#include <string>

namespace tavrok {

// The room write_number_text needs at its cursor: more than the longest text, since it copies
// runs of digits in fixed sizes.
inline constexpr std::size_t NUMBER_TEXT_ROOM = 64;

// Writes the text at `w`, which has NUMBER_TEXT_ROOM bytes of room, and gives its end.
char* write_number_text(char* w, double d);
void append_number_text(std::string& out, double d);

}  // namespace tavrok
