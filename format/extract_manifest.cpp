#include "format/extract_manifest.h"

namespace tavrok {

std::optional<std::string_view> find_manifest_text(std::string_view document) {
    const std::size_t marker = document.find(CONTENT_MARKER);
    if (marker == std::string_view::npos) return std::nullopt;
    const std::size_t tag_end = document.find('>', marker);
    if (tag_end == std::string_view::npos) return std::nullopt;
    const std::size_t closing = document.find(CLOSING_TAG, tag_end);
    if (closing == std::string_view::npos) return std::nullopt;
    return trim_whitespace(document.substr(tag_end + 1, closing - (tag_end + 1)));
}

std::optional<JsonDocument> extract_manifest(std::string document) {
    const std::optional<std::string_view> manifest = find_manifest_text(document);
    if (!manifest) return std::nullopt;
    const auto begin = static_cast<std::size_t>(manifest->data() - document.data());
    return parse_json(std::move(document), begin, begin + manifest->size());
}

}  // namespace tavrok
