// Where "Print to File" proposes to write the shown document: its own name with ".pdf", in its
// own folder.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

struct PrintTarget {
    std::string folder;     // the document's folder as written in the path; empty for a bare name
    std::string base_name;  // the document's file name without ".mvd" or ".MVD"
};

PrintTarget print_target(std::string_view path);

}  // namespace tavrok
