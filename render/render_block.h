// The block renderer: each block of a manifest becomes one HTML fragment chosen by its type.
#pragma once

#include <cstddef>
#include <string>

#include "base/expected.h"
#include "format/json_value.h"
#include "render/page_writer.h"
#include "render/render_failure.h"

namespace tavrok {

// Sections nested deeper than this fail to render instead of exhausting the stack.
inline constexpr std::size_t MAX_SECTION_DEPTH = 1000;

// How many bytes a page buffer collects before they go to its drain.
inline constexpr std::size_t PAGE_PIECE_SIZE = std::size_t{1} << 20;

// The fragment of one block, which may be a value of any kind (entries of a section's blocks
// are not validated).
Expected<std::string, RenderFailure> render_block(const JsonValue& block);

// The fragments of the manifest's blocks in order, joined with line feeds.
Expected<std::string, RenderFailure> render_blocks(const JsonValue& manifest);

// render_blocks written at the cursor of `out`. On failure `out` holds partial output that the
// caller drops. With a drain, `out` goes to it whenever it holds PAGE_PIECE_SIZE bytes or more
// after a block, a table row or a KPI item, so that no character is ever split between two
// pieces.
Expected<void, RenderFailure> append_blocks(PageWriter& out, const JsonValue& manifest,
                                            const PageDrain* drain = nullptr);

}  // namespace tavrok
