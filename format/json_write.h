// Writing JSON text: quoted strings for the state sent to the shell page, the arguments of calls
// and the results of host commands.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tavrok {

// Appends `text` to `out` as a quoted JSON string. Quotes, backslashes and control characters
// are escaped, and so are U+2028 and U+2029, which older script parsers take for line ends.
// Every other byte is copied, so the output keeps the text's own encoding.
void append_json_string(std::string& out, std::string_view text);

// Appends what append_json_string(text) appends, itself escaped as the content of a JSON
// string, in one pass: a JSON text that carries another one as a string (a message whose state is
// a JSON text) is written without first writing the inner text whole.
void append_json_string_escaped_again(std::string& out, std::string_view text);
// The number of bytes append_json_string_escaped_again(text) appends, so that a large text's
// buffer can be allocated once.
std::size_t json_string_escaped_again_size(std::string_view text);

// `text` (WTF-8) as a JSON string literal in UTF-8, with every unpaired surrogate written as
// U+FFFD: the form in which texts leave the program.
std::string json_string(std::string_view text);
std::string json_string_list(std::span<const std::string> texts);

}  // namespace tavrok
