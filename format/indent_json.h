// The indented form of a JSON text, for people to read and diff.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

// `json` (one well-formed JSON value) laid out with each list element and object member on a line
// of its own, indented by two spaces a level. Only whitespace between tokens changes: every text,
// number and literal is copied as written, escapes and repeated names included, so the value read
// back is the same to the last code unit and bit.
std::string indent_json(std::string_view json);

}  // namespace tavrok
