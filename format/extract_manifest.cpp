#include "format/extract_manifest.h"

namespace tavrok {

Expected<std::string_view, ExtractionFailure> find_manifest_text(std::string_view document) {
    const std::size_t marker = document.find(CONTENT_MARKER);
    if (marker == std::string_view::npos) {
        return unexpected(ExtractionFailure{ExtractionProblem::no_element, 0, {}});
    }
    const std::size_t tag_end = document.find('>', marker);
    if (tag_end == std::string_view::npos) {
        return unexpected(ExtractionFailure{ExtractionProblem::start_tag_unclosed, marker, {}});
    }
    const std::size_t closing = document.find(CLOSING_TAG, tag_end);
    if (closing == std::string_view::npos) {
        return unexpected(ExtractionFailure{ExtractionProblem::element_unclosed, marker, {}});
    }
    return trim_whitespace(document.substr(tag_end + 1, closing - (tag_end + 1)));
}

Expected<JsonDocument, ExtractionFailure> extract_manifest(std::string document) {
    const Expected<std::string_view, ExtractionFailure> manifest = find_manifest_text(document);
    if (!manifest) return unexpected(manifest.error());
    const auto begin = static_cast<std::size_t>(manifest->data() - document.data());
    Expected<JsonDocument, JsonError> parsed =
        parse_json(std::move(document), begin, begin + manifest->size());
    if (!parsed) {
        const JsonError& json = parsed.error();
        return unexpected(ExtractionFailure{ExtractionProblem::not_json, json.offset, json});
    }
    return std::move(parsed).value();
}

}  // namespace tavrok
