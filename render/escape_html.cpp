#include "render/escape_html.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tavrok {

namespace {

constexpr std::array<bool, 256> special_bytes() {
    std::array<bool, 256> table{};
    table['&'] = table['<'] = table['>'] = table['"'] = true;
    return table;
}

constexpr std::array<bool, 256> SPECIAL = special_bytes();

constexpr std::uint64_t ONES = 0x0101010101010101u;
constexpr std::uint64_t HIGHS = 0x8080808080808080u;

// Whether a byte of `word` equals `c`. The test can flag a wrong byte only next to a byte that
// really equals `c`, so a word it passes holds at least one.
bool has_byte(std::uint64_t word, unsigned char c) {
    const std::uint64_t t = word ^ (ONES * c);
    return ((t - ONES) & ~t & HIGHS) != 0;
}

// Whether any of the eight bytes needs an entity: tested a word at a time, so that long texts
// without any pass at a fraction of a byte-by-byte scan.
bool has_special(std::uint64_t word) {
    return has_byte(word, '&') || has_byte(word, '<') || has_byte(word, '>') || has_byte(word, '"');
}

std::string_view entity_of(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return "&quot;";
    }
}

}  // namespace

void append_escaped_html(std::string& out, std::string_view text) {
    // Copies the runs between special bytes whole; most texts have none at all.
    const char* run = text.data();
    const char* p = run;
    const char* const end = run + text.size();
    for (;;) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (has_special(word)) {
                while (!SPECIAL[static_cast<unsigned char>(*p)]) ++p;
                break;
            }
            p += 8;
        }
        while (p != end && !SPECIAL[static_cast<unsigned char>(*p)]) ++p;
        if (p == end) break;
        out.append(run, static_cast<std::size_t>(p - run));
        out += entity_of(*p);
        run = ++p;
    }
    out.append(run, static_cast<std::size_t>(end - run));
}

void append_escaped_text_of(std::string& out, const JsonValue& value) {
    switch (value.kind) {
        case JsonKind::text:
            append_escaped_html(out, text_of(value));
            return;
        case JsonKind::list: {
            std::string text;
            append_text(text, value);
            append_escaped_html(out, text);
            return;
        }
        default:
            // Numbers, booleans, null, absent and objects become texts without & < > or ".
            append_text(out, value);
            return;
    }
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_html(out, text);
    return out;
}

}  // namespace tavrok
