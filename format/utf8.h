// UTF-8 at the edges of the program: strict checking of what comes in, and the encoding of texts
// (generalized UTF-8, see json_value.h) that go out.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tavrok {

// The length of the longest well-formed start of `bytes`: bytes.size() when all of it is
// well-formed UTF-8 (no stray or missing continuation bytes, no overlong forms, no encoded
// surrogates, nothing above U+10FFFF), else the offset of the first byte of the first sequence
// that is not. NUL is a character like any other and a leading byte order mark is simply U+FEFF.
std::size_t valid_utf8_length(std::string_view bytes);

inline bool is_valid_utf8(std::string_view bytes) {
    return valid_utf8_length(bytes) == bytes.size();
}

// Turns a text into UTF-8 by writing each unpaired surrogate as U+FFFD. Both forms are three
// bytes long, so the text keeps its size and the in-place form never reallocates; it leaves the
// text before `from` as it is.
void to_utf8_in_place(std::span<char> wtf8);
void to_utf8_in_place(std::string& wtf8, std::size_t from = 0);
std::string to_utf8(std::string_view wtf8);

}  // namespace tavrok
