// Texts written as JSON strings, for the state sent to the shell page and the arguments of calls.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

// Appends `text` to `out` as a quoted JSON string. Quotes, backslashes and control characters
// are escaped, and so are U+2028 and U+2029, which older script parsers take for line ends.
// Every other byte is copied, so the output keeps the text's own encoding.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tavrok
