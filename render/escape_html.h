// The only way a manifest text enters a rendered page: safe in element content and inside a
// double-quoted attribute value.
#pragma once

#include <string>
#include <string_view>

#include "format/json_value.h"
#include "render/page_writer.h"

namespace tavrok {

// Replaces & < > " by their entities and copies every other byte unchanged.
std::string escape_html(std::string_view text);
// The same, written at the cursor of a page, so that a page is built in one buffer.
void append_escaped_html(PageWriter& out, std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);
// Writes escape_html(to_text(value)) without making a copy where it can.
void append_escaped_text_of(PageWriter& out, const JsonValue& value);

}  // namespace tavrok
