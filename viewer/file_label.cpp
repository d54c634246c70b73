#include "viewer/file_label.h"

namespace tavrok {

std::string file_label(std::string_view path) {
    const auto last = path.find_last_of("/\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace tavrok
