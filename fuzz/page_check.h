// An independent check of what the renderer wrote: a page (or a markdown fragment) may hold only
// the elements and attributes that the renderer itself writes, no attribute value may be broken
// out of, and every manifest text that the page shows must stand in it escaped. The check knows
// the page's shape, not the renderer's code, so that fuzzing and hostile documents can test the
// renderer against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/json_value.h"

namespace tavrok {

// The first fault of `page`, the page rendered (as WTF-8, before output encoding) from the
// accepted `manifest`; none when the page is sound.
std::optional<std::string> find_page_fault(const JsonValue& manifest, std::string_view page);

// The first fault of `html`, the markdown rendering of `md`; none when it is sound.
std::optional<std::string> find_markdown_fault(std::string_view md, std::string_view html);

}  // namespace tavrok
