#include "render/escape_html.h"

#include <array>

namespace tavrok {

namespace {

constexpr std::array<bool, 256> special_bytes() {
    std::array<bool, 256> table{};
    table['&'] = table['<'] = table['>'] = table['"'] = true;
    return table;
}

constexpr std::array<bool, 256> SPECIAL = special_bytes();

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
    const char* const end = run + text.size();
    for (const char* p = run; p != end; ++p) {
        if (SPECIAL[static_cast<unsigned char>(*p)]) {
            out.append(run, p);
            out += entity_of(*p);
            run = p + 1;
        }
    }
    out.append(run, end);
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_html(out, text);
    return out;
}

}  // namespace tavrok
