// Finding the manifest inside a document: three forward searches, a trim and a parse. The
// document is never read as HTML.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/json_value.h"

namespace tavrok {

// The id attribute that marks the manifest's element, exactly as it must be written.
inline constexpr std::string_view CONTENT_MARKER = "id=\"mvd-content\"";
// The only form of end tag that closes the manifest's element.
inline constexpr std::string_view CLOSING_TAG = "</script>";

// The text between the first ">" after the first CONTENT_MARKER and the next CLOSING_TAG,
// trimmed, as a view into `document`; none when a search fails.
std::optional<std::string_view> find_manifest_text(std::string_view document);

// The value of the text that find_manifest_text finds, or none when a search or the parse
// fails. The document text becomes the tree's storage.
std::optional<JsonDocument> extract_manifest(std::string document);

}  // namespace tavrok
