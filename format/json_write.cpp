#include "format/json_write.h"

#include <algorithm>
#include <cstddef>

#include "format/utf8.h"
namespace tavrok {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The escape for the byte at `text[i]`, or the empty view when it is copied as it is.
// `length` receives the number of input bytes the escape stands for.
std::string_view escape_at(std::string_view text, std::size_t i, std::size_t& length,
                           char (&buffer)[7]) {
    const auto byte = static_cast<unsigned char>(text[i]);
    length = 1;
    switch (byte) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (byte < 0x20) {
        buffer[0] = '\\';
        buffer[1] = 'u';
        buffer[2] = '0';
        buffer[3] = '0';
        buffer[4] = HEX_DIGITS[byte >> 4];
        buffer[5] = HEX_DIGITS[byte & 0xF];
        return {buffer, 6};
    }
    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
    if (byte == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
        length = 3;
        return text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
    }
    return {};
}

// Walks `text`, handing `copy` each run of bytes that a JSON string holds as they are and
// `escaped` each escape that stands for the bytes after such a run.
template <class Copy, class Escaped>
void walk_json_string(std::string_view text, Copy copy, Escaped escaped) {
    char buffer[7];
    std::size_t run = 0;  // start of the bytes not yet handed on
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        const auto escape = escape_at(text, i, length, buffer);
        if (escape.empty()) {
            ++i;
            continue;
        }
        copy(text.substr(run, i - run));
        escaped(escape);
        i += length;
        run = i;
    }
    copy(text.substr(run));
}

// An escape's bytes are ASCII, and only its backslash and any quote need escaping again. What
// escape_at leaves as it is needs no escape on the second pass either.
void append_escaped_again(std::string& out, std::string_view escape) {
    for (const char c : escape) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
}

}  // namespace

void append_json_string_escaped_again(std::string& out, std::string_view text) {
    out += "\\\"";
    walk_json_string(
        text, [&out](std::string_view run) { out += run; },
        [&out](std::string_view escape) { append_escaped_again(out, escape); });
    out += "\\\"";
}

std::size_t json_string_escaped_again_size(std::string_view text) {
    std::size_t size = 4;  // the two quotes, each escaped
    walk_json_string(
        text, [&size](std::string_view run) { size += run.size(); },
        [&size](std::string_view escape) {
            size += escape.size() + static_cast<std::size_t>(std::count_if(
                                        escape.begin(), escape.end(),
                                        [](char c) { return c == '\\' || c == '"'; }));
        });
    return size;
}

void append_json_string(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    walk_json_string(
        text, [&out](std::string_view run) { out += run; },
        [&out](std::string_view escape) { out += escape; });
    out += '"';
}

std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, to_utf8(text));
    return out;
}

std::string json_string_list(std::span<const std::string> texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        if (out.size() > 1) out += ',';
        append_json_string(out, to_utf8(text));
    }
    out += ']';
    return out;
}

}  // namespace tavrok
