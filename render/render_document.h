// The page of an accepted manifest: a standalone HTML document with its own stylesheet, no script
// and no reference to anything outside itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "format/json_value.h"
#include "render/render_block.h"
#include "render/render_failure.h"

namespace tavrok {

// The inline stylesheet of every page; it follows the system's light or dark appearance.
extern const std::string_view document_stylesheet;

// The page text (WTF-8, ending in "</html>" without a line feed). `size_hint`, the size of the
// document the manifest came from, lets the page be built without growing its buffer.
Expected<std::string, RenderFailure> render_document(const JsonValue& manifest,
                                                     std::size_t size_hint = 0);

// The same page written into `page` and handed to `drain` in pieces as it is rendered (see
// append_blocks); what is left in `page` afterwards is its end. On failure the pieces handed on
// are a partial page that the receiver drops. `size_hint` is as for render_document; a small
// document's page then never takes a buffer of a whole piece.
Expected<void, RenderFailure> render_document_into(std::string& page, const JsonValue& manifest,
                                                   const PageDrain& drain,
                                                   std::size_t size_hint = PAGE_PIECE_SIZE);

}  // namespace tavrok
