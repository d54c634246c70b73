// The markdown subset of "markdown" blocks: one h2, h3 or paragraph element per non-empty line,
// with bold and italic spans inside paragraphs.
#pragma once

#include <string>
#include <string_view>

#include "render/page_writer.h"

namespace tavrok {

// The elements of the non-empty lines of `text` (split at line feeds), joined with line feeds.
std::string render_markdown(std::string_view text);
// The same, appended to `out`.
void append_markdown(std::string& out, std::string_view text);
// The same, written at the cursor of a page. A line with bold spans is written to `scratch`
// before its italic pass; a page keeps one scratch writer for all its blocks.
void append_markdown(PageWriter& out, std::string_view text, PageWriter& scratch);

}  // namespace tavrok
