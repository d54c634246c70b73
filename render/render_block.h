// The block renderer: each block of a manifest becomes one HTML fragment chosen by its type.
#pragma once

#include <cstddef>
#include <string>

#include "format/expected.h"
#include "format/json_value.h"
#include "render/render_failure.h"

namespace tavrok {

// Sections nested deeper than this fail to render instead of exhausting the stack.
inline constexpr std::size_t MAX_SECTION_DEPTH = 1000;

// The fragment of one block, which may be a value of any kind (entries of a section's blocks
// are not validated).
Expected<std::string, RenderFailure> render_block(const JsonValue& block);

// The fragments of the manifest's blocks in order, joined with line feeds.
Expected<std::string, RenderFailure> render_blocks(const JsonValue& manifest);

// render_blocks appended to `out`. On failure `out` holds partial output that the caller drops.
Expected<void, RenderFailure> append_blocks(std::string& out, const JsonValue& manifest);

}  // namespace tavrok
