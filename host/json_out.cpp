/*
 * Converts each text to UTF-8 and writes it as a JSON string literal, alone or in a JSON array.
 */
#include "host/json_out.h"

#include "format/utf8.h"
#include "viewer/json_string.h"

namespace tavrok {

std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, to_utf8(text));
    return out;
}

std::string json_string_list(std::span<const std::string> texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        // Past the opening "[" an element already stands, so a comma goes before the next.
        if (out.size() > 1) out += ',';
        append_json_string(out, to_utf8(text));
    }
    out += ']';
    return out;
}

}  // namespace tavrok
