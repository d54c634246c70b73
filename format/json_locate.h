// Where members of a JSON text are: for reports that point an author at the place in the file.
// The parse tree keeps no positions (the viewer never needs them), so the text is read again,
// only when something is to be reported.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrok {

// For each member path ("" for the whole value, "title", "blocks[2].type",
// "blocks[0].items[1]"), the offset in `text` of the deepest part of it that the JSON value in
// text[begin, end) holds: a member's name, a list element's value, or the whole value when
// nothing of the path is there. The value must be well-formed JSON (it has been parsed). A
// repeated member name stands for its last occurrence, as when the value is read.
std::vector<std::size_t> locate_json_paths(std::string_view text, std::size_t begin,
                                           std::size_t end, std::span<const std::string> paths);

}  // namespace tavrok
