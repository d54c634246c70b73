// Lines and columns of places in a text, as editors count them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace tavrok {

struct TextPosition {
    std::size_t line = 1;    // from 1; a line ends after each LINE FEED
    std::size_t column = 1;  // from 1, in characters (UTF-8 sequences) from the line's start
};

// The position of each byte offset into `text` (the text before each offset is UTF-8), in one
// pass over the text however many offsets there are.
std::vector<TextPosition> text_positions(std::string_view text,
                                         std::span<const std::size_t> offsets);

}  // namespace tavrok
