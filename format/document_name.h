// Which file names are documents: the viewer opens a path from its command line or from a drop
// only when its last four bytes are ".mvd" or ".MVD".
#pragma once

#include <string_view>

namespace tavrok {

inline bool is_document_name(std::string_view path) {
    return path.ends_with(".mvd") || path.ends_with(".MVD");
}

}  // namespace tavrok
