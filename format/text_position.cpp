/*
 * Maps byte offsets to 1-based lines and columns in a single pass over the text. It visits the
 * offsets in sorted order but stores each answer at its caller's index.
 */
#include "format/text_position.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tavrok {

std::vector<TextPosition> text_positions(std::string_view text,
                                         std::span<const std::size_t> offsets) {
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted by their offset, so the caller's order is kept in `positions` while the
    // scan only moves forward.
    std::ranges::sort(order, {}, [&](std::size_t k) { return offsets[k]; });
    std::vector<TextPosition> positions(offsets.size());
    // Offsets are visited in increasing order, so the text is read once.
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t at = 0;
    for (const std::size_t k : order) {
        // An offset past the end is clamped, so it gets the position just after the last
        // character.
        const std::size_t offset = std::min(offsets[k], text.size());
        // Jumps from line feed to line feed before the offset. The byte after each feed starts a
        // new line at column 1.
        while (const void* feed = std::memchr(text.data() + at, '\n', offset - at)) {
            at = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
            ++line;
            column = 1;
        }
        for (; at < offset; ++at) column += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        positions[k] = {line, column};
    }
    return positions;
}

}  // namespace tavrok
