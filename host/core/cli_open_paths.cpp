/*
 * Keeps, in their given order, each argument after the program path that passes both
 * is_document_name and is_valid_utf8.
 */
#include "host/core/cli_open_paths.h"

#include "format/document_name.h"
#include "format/utf8.h"

namespace tavrok {

std::vector<std::string> cli_open_paths(std::span<const std::string_view> argv) {
    std::vector<std::string> paths;
    // An empty argv skips nothing here, since subspan(1) on an empty span would be out of range.
    for (std::string_view argument : argv.subspan(argv.empty() ? 0 : 1)) {
        if (!is_document_name(argument)) continue;
        if (!is_valid_utf8(argument)) continue;
        paths.emplace_back(argument);
    }
    return paths;
}

}  // namespace tavrok
