// The markdown subset of "markdown" blocks: one h2, h3 or paragraph element per non-empty line,
// with bold and italic spans inside paragraphs.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

// The elements of the non-empty lines of `text` (split at line feeds), joined with line feeds.
std::string render_markdown(std::string_view text);
// The same, appended to `out`.
void append_markdown(std::string& out, std::string_view text);

}  // namespace tavrok
