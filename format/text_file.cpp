/*
 * Reads a file whole, at most MAX_UNSIZED_DOCUMENT when it gives no size, and keeps it only if it
 * is well-formed UTF-8.
 */
#include "format/text_file.h"

#include "format/utf8.h"

namespace tavrok {

Expected<std::string, std::string> read_utf8_file(const std::string& path) {
    auto content = read_whole_file(path, MAX_UNSIZED_DOCUMENT);
    if (!content) return content;
    if (!is_valid_utf8(*content)) return unexpected(std::string(INVALID_UTF8_REASON));
    return content;
}

}  // namespace tavrok
