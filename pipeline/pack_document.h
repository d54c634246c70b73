// Writing a document: the container around a manifest's JSON text, and a page that tells a reader
// who opens the file in a browser what it is.
#pragma once

#include <string>
#include <string_view>

#include "format/json_value.h"

namespace tavrok {

// The note a browser shows under the title of a packed document.
inline constexpr std::string_view PACKED_NOTE =
    "Bu dosya bir Movra Document belgesidir; Tavrok ile açılır.";

// A complete document whose manifest is `manifest_text` (a well-formed JSON text, UTF-8) and
// whose value is `manifest` (that text's value, accepted by validation): an HTML page in the
// manifest's language with its title, subtitle and PACKED_NOTE, and the text in the element the
// viewer reads, as the first place where its marker stands. Every "<" of the text (they can only
// stand inside JSON strings) is written as the escape "\u003c", so no text ends the element early
// and the viewer reads back the same value, code unit for code unit.
std::string pack_document(std::string_view manifest_text, const JsonValue& manifest);

}  // namespace tavrok
