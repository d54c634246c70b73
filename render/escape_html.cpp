#include "render/escape_html.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "format/number_text.h"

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

// Whether any of the eight bytes needs an entity.
bool has_special(std::uint64_t word) {
    return has_byte(word, '&') || has_byte(word, '<') || has_byte(word, '>') || has_byte(word, '"');
}

// The first byte at or after `p` that needs an entity, or `end`. Long texts without any pass
// sixteen bytes per step on machines with SSE2 (every x86-64), eight elsewhere.
const char* find_special(const char* p, const char* const end) {
#if defined(__SSE2__)
    // Setting bit 2 turns '"' (0x22) into '&' (0x26) and nothing else into either; setting bit 1
    // turns '<' (0x3C) into '>' (0x3E), likewise. Two comparisons find all four.
    const __m128i bit2 = _mm_set1_epi8(0x04);
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i bit1 = _mm_set1_epi8(0x02);
    const __m128i greater = _mm_set1_epi8('>');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, bit2), ampersand),
                                          _mm_cmpeq_epi8(_mm_or_si128(x, bit1), greater));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (has_special(word)) break;
        p += 8;
    }
    while (p != end && !SPECIAL[static_cast<unsigned char>(*p)]) ++p;
    return p;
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

void append_escaped_html(PageWriter& out, std::string_view text) {
    // Copies the runs between special bytes whole; most texts have none at all.
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* p; (p = find_special(run, end)) != end; run = p + 1) {
        out.append(std::string_view(run, static_cast<std::size_t>(p - run)));
        out.append(entity_of(*p));
    }
    out.append(std::string_view(run, static_cast<std::size_t>(end - run)));
}

void append_escaped_html(std::string& out, std::string_view text) {
    PageWriter writer(out, text.size());
    append_escaped_html(writer, text);
}

void append_escaped_text_of(PageWriter& out, const JsonValue& value) {
    switch (value.kind) {
        case JsonKind::text:
            append_escaped_html(out, text_of(value));
            return;
        case JsonKind::number:
            // The most frequent value after texts, written in place.
            out.advance(write_number_text(out.room(NUMBER_TEXT_ROOM), value.number));
            return;
        case JsonKind::list: {
            std::string text;
            append_text(text, value);
            append_escaped_html(out, text);
            return;
        }
        default:
            // Booleans, null, absent and objects become words without & < > or ".
            out.append(word_of(value));
            return;
    }
}

std::string escape_html(std::string_view text) {
    std::string out;
    append_escaped_html(out, text);
    return out;
}

}  // namespace tavrok
