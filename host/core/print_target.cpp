#include "host/core/print_target.h"

namespace tavrok {

PrintTarget print_target(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view folder;
    if (slash == 0) {
        folder = "/";
    } else if (slash != std::string_view::npos) {
        folder = path.substr(0, slash);
    }
    // A name that is only the extension keeps it, so that the proposal is never empty.
    if (name.size() > 4 && (name.ends_with(".mvd") || name.ends_with(".MVD"))) {
        name.remove_suffix(4);
    }
    return PrintTarget{.folder = std::string(folder), .base_name = std::string(name)};
}

}  // namespace tavrok
