/*
 * Finds the manifest with three forward searches (the marker, the '>' that follows it, then the
 * closing tag) and trims the text between them before parsing it. extract_manifest and
 * parse_manifest_text both pass the whole string, plus the trimmed span's offsets, to
 * parse_within. A parse error's offset therefore counts from the first byte of the string the
 * caller gave.
 */
#include "format/extract_manifest.h"

namespace tavrok {

Expected<std::string_view, ExtractionFailure> find_manifest_text(std::string_view document) {
    const std::size_t marker = document.find(CONTENT_MARKER);
    if (marker == std::string_view::npos) {
        return unexpected(ExtractionFailure{ExtractionProblem::no_element, 0, {}});
    }
    // Searching from the marker, rather than from the start, ties the '>' and the closing tag to
    // the element that carries the marker. Failures after this point report the marker's offset.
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

namespace {

// The value of text[begin, end).
Expected<JsonDocument, ExtractionFailure> parse_within(std::string text, std::size_t begin,
                                                       std::size_t end) {
    Expected<JsonDocument, JsonError> parsed = parse_json(std::move(text), begin, end);
    if (!parsed) {
        const JsonError& json = parsed.error();
        return unexpected(ExtractionFailure{ExtractionProblem::not_json, json.offset, json});
    }
    return std::move(parsed).value();
}

}  // namespace

Expected<JsonDocument, ExtractionFailure> extract_manifest(std::string document) {
    const Expected<std::string_view, ExtractionFailure> manifest = find_manifest_text(document);
    if (!manifest) return unexpected(manifest.error());
    // Offsets, not the view: moving a short text moves its bytes.
    const auto begin = static_cast<std::size_t>(manifest->data() - document.data());
    return parse_within(std::move(document), begin, begin + manifest->size());
}

Expected<JsonDocument, ExtractionFailure> parse_manifest_text(std::string text) {
    const std::string_view manifest = trim_whitespace(text);
    // Example: the text "  {}\n" trims to the bytes from offset 2 to offset 4. A parse failure is
    // then reported at its place in the untrimmed file.
    const auto begin = static_cast<std::size_t>(manifest.data() - text.data());
    return parse_within(std::move(text), begin, begin + manifest.size());
}

}  // namespace tavrok
