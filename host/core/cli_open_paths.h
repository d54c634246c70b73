// The document paths named on the command line.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrok {

// The arguments after the program path whose last four bytes are ".mvd" or ".MVD", in order,
// duplicates kept. An argument that is not valid UTF-8 cannot reach the page as text: skipped.
std::vector<std::string> cli_open_paths(std::span<const std::string_view> argv);

}  // namespace tavrok
