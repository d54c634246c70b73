// Finding the manifest inside a document: three forward searches, a trim and a parse. The
// document is never read as HTML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "format/json_value.h"

namespace tavrok {

// The id attribute that marks the manifest's element, exactly as it must be written.
inline constexpr std::string_view CONTENT_MARKER = "id=\"mvd-content\"";
// The only form of end tag that closes the manifest's element.
inline constexpr std::string_view CLOSING_TAG = "</script>";

// Which step of extraction found no manifest.
enum class ExtractionProblem : std::uint8_t {
    no_element,          // CONTENT_MARKER is nowhere in the document
    start_tag_unclosed,  // no ">" after the marker
    element_unclosed,    // no CLOSING_TAG after the start tag
    not_json,            // the text between is not one JSON value
};

struct ExtractionFailure {
    ExtractionProblem problem = ExtractionProblem::no_element;
    std::size_t offset = 0;  // byte offset in the document where the problem shows
    JsonError json;          // for not_json: the parser's problem, at `offset`
};

// The text between the first ">" after the first CONTENT_MARKER and the next CLOSING_TAG,
// trimmed, as a view into `document`; or the search that failed.
Expected<std::string_view, ExtractionFailure> find_manifest_text(std::string_view document);

// The value of the text that find_manifest_text finds, or why there is none. The document text
// becomes the tree's storage.
Expected<JsonDocument, ExtractionFailure> extract_manifest(std::string document);

// The value of a manifest text on its own, as a manifest file holds it: trimmed and parsed as
// extraction does with the text it finds, so that a file and a document carrying its text give
// the same value. A failed parse is a not_json failure at its offset in `text`.
Expected<JsonDocument, ExtractionFailure> parse_manifest_text(std::string text);

}  // namespace tavrok
