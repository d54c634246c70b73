#include "format/indent_json.h"

#include <cstddef>

namespace tavrok {

namespace {

bool is_json_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void new_line(std::string& out, std::size_t depth) {
    out += '\n';
    out.append(2 * depth, ' ');
}

// The next byte that is not whitespace from `at`, or the end.
std::size_t skip_whitespace(std::string_view json, std::size_t at) {
    while (at < json.size() && is_json_whitespace(json[at])) ++at;
    return at;
}

}  // namespace

std::string indent_json(std::string_view json) {
    std::string out;
    out.reserve(json.size() + json.size() / 4);
    std::size_t depth = 0;
    for (std::size_t at = skip_whitespace(json, 0); at < json.size();
         at = skip_whitespace(json, at)) {
        const char c = json[at];
        if (c == '"') {
            // A text runs to the first quotation mark that no backslash escapes.
            std::size_t end = at + 1;
            while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
            out.append(json.substr(at, end + 1 - at));
            at = end + 1;
            continue;
        }
        ++at;
        if (c == '{' || c == '[') {
            out += c;
            // An empty object or list stays on its line.
            const std::size_t next = skip_whitespace(json, at);
            if (next < json.size() && (json[next] == '}' || json[next] == ']')) {
                out += json[next];
                at = next + 1;
                continue;
            }
            new_line(out, ++depth);
        } else if (c == '}' || c == ']') {
            new_line(out, --depth);
            out += c;
        } else if (c == ',') {
            out += c;
            new_line(out, depth);
        } else if (c == ':') {
            out += ": ";
        } else {
            out += c;  // a number or a literal, byte by byte
        }
    }
    return out;
}

}  // namespace tavrok
