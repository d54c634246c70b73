// render_markdown alone: on every text it gives one element per non-empty line, holding only the
// line's escaped text with bold and italic, and the same output twice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/utf8.h"
#include "fuzz/page_check.h"
#include "fuzz/require.h"
#include "render/render_markdown.h"

using namespace tavrok;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string md(reinterpret_cast<const char*>(data), size);
    if (!is_valid_utf8(md)) return 0;

    const std::string html = render_markdown(md);
    require(html == render_markdown(md), "render_markdown is deterministic");
    if (auto fault = find_markdown_fault(md, html)) require(false, *fault);
    return 0;
}
