// Writing JSON text: quoted strings for the state sent to the shell page, the arguments of calls
// and the results of host commands.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrok {

// Appends `text` to `out` as a quoted JSON string. Quotes, backslashes and control characters
// are escaped, and so are U+2028 and U+2029, which older script parsers take for line ends.
// Every other byte is copied, so the output keeps the text's own encoding.
void append_json_string(std::string& out, std::string_view text);

// `text` (WTF-8) as a JSON string literal in UTF-8, with every unpaired surrogate written as
// U+FFFD: the form in which texts leave the program.
std::string json_string(std::string_view text);
std::string json_string_list(std::span<const std::string> texts);

}  // namespace tavrok
