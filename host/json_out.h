// Writing JSON for the page: texts leave the program as UTF-8 inside JSON strings.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrok {

// `text` (WTF-8) as a JSON string literal, with every unpaired surrogate written as U+FFFD.
std::string json_string(std::string_view text);
std::string json_string_list(std::span<const std::string> texts);

}  // namespace tavrok
