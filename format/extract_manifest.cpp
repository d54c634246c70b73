#include "format/extract_manifest.h"

namespace tavrok {

std::optional<JsonDocument> extract_manifest(std::string document) {
    const std::string_view text = document;
    const std::size_t marker = text.find(CONTENT_MARKER);
    if (marker == std::string_view::npos) return std::nullopt;
    const std::size_t tag_end = text.find('>', marker);
    if (tag_end == std::string_view::npos) return std::nullopt;
    const std::size_t closing = text.find(CLOSING_TAG, tag_end);
    if (closing == std::string_view::npos) return std::nullopt;
    const std::string_view manifest =
        trim_whitespace(text.substr(tag_end + 1, closing - (tag_end + 1)));
    const auto begin = static_cast<std::size_t>(manifest.data() - text.data());
    return parse_json(std::move(document), begin, begin + manifest.size());
}

}  // namespace tavrok
