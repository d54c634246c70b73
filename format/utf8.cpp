#include "format/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrok {
namespace {

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

constexpr std::uint64_t HIGHS = 0x8080808080808080u;

std::uint64_t load8(const unsigned char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

#if defined(__SSE2__)
// Skips whole blocks of sixteen bytes holding only ASCII and well-formed two-byte characters,
// the bulk of most texts, checking each block at once: every byte from C2 to DF must be followed
// by exactly one continuation byte, and no other byte may be at or above 0x80. Gives the start
// of the first character of the first block it cannot pass, or of the last few bytes.
const unsigned char* skip_short_characters(const unsigned char* p, const unsigned char* end) {
    // Compared as signed bytes: continuation bytes 80..BF are -128..-65, leads C2..DF -62..-33.
    const __m128i continuation_limit = _mm_set1_epi8(-64);
    const __m128i lead_low = _mm_set1_epi8(-63);
    const __m128i lead_high = _mm_set1_epi8(-32);
    unsigned carry = 0;  // 1 when the previous block ended with a lead byte
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(x));
        if ((high | carry) != 0) {
            const auto continuation =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(x, continuation_limit)));
            const auto lead = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpgt_epi8(x, lead_low), _mm_cmplt_epi8(x, lead_high))));
            if ((continuation | lead) != high || continuation != (((lead << 1) | carry) & 0xFFFF)) {
                break;
            }
            carry = lead >> 15;
        }
        p += 16;
    }
    return p - carry;
}
#endif

}  // namespace

std::size_t valid_utf8_length(std::string_view bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* const end = p + bytes.size();
#if defined(__SSE2__)
    // The byte-by-byte check below takes over for the block that stopped the vector check.
    const unsigned char* vector_from = p;
#endif
    for (;;) {
#if defined(__SSE2__)
        if (p >= vector_from) {
            p = skip_short_characters(p, end);
            vector_from = p + 16;
        }
#endif
        // Skip ASCII: sixteen bytes per step through long runs, then straight to the first byte
        // with its high bit set, so text with a letter outside ASCII every few bytes does not
        // fall back to one byte per step.
        while (end - p >= 16 && ((load8(p) | load8(p + 8)) & HIGHS) == 0) p += 16;
        if (end - p >= 8) {
            const std::uint64_t highs = load8(p) & HIGHS;
            if (highs == 0) {
                p += 8;
                continue;
            }
            // Little- and big-endian machines number the bytes of the word differently.
            p += (std::endian::native == std::endian::little ? std::countr_zero(highs)
                                                             : std::countl_zero(highs)) /
                 8;
        } else {
            while (p != end && *p < 0x80) ++p;
            if (p == end) return bytes.size();
        }
        const unsigned char c = *p;
        const auto left = end - p;
        // A continuation byte, or the lead of an overlong form.
        if (c < 0xC2) return static_cast<std::size_t>(p - begin);
        if (c < 0xE0) {
            if (left < 2 || !is_continuation(p[1])) return static_cast<std::size_t>(p - begin);
            p += 2;
            continue;
        }
        if (c < 0xF0) {
            // E0 needs A0..BF (no overlongs), ED needs 80..9F (no surrogates).
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : 0xBF;
            if (left < 3 || p[1] < low || p[1] > high || !is_continuation(p[2])) {
                return static_cast<std::size_t>(p - begin);
            }
            p += 3;
            continue;
        }
        if (c < 0xF5) {
            // F0 needs 90..BF (no overlongs), F4 needs 80..8F (nothing above U+10FFFF).
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
            if (left < 4 || p[1] < low || p[1] > high || !is_continuation(p[2]) ||
                !is_continuation(p[3])) {
                return static_cast<std::size_t>(p - begin);
            }
            p += 4;
            continue;
        }
        return static_cast<std::size_t>(p - begin);
    }
}

void to_utf8_in_place(std::string& wtf8, std::size_t from) {
    to_utf8_in_place(std::span<char>(wtf8).subspan(std::min(from, wtf8.size())));
}

void to_utf8_in_place(std::span<char> wtf8) {
    char* const end = wtf8.data() + wtf8.size();
    char* p = wtf8.data();
    // Surrogates are the only three-byte forms that begin with ED A0..ED BF; ED is rare, so
    // searching for it skips everything else at memchr speed.
    while (p != end) {
        p = static_cast<char*>(std::memchr(p, 0xED, static_cast<std::size_t>(end - p)));
        if (p == nullptr) return;
        if (end - p >= 3 && static_cast<unsigned char>(p[1]) >= 0xA0) {
            p[0] = static_cast<char>(0xEF);
            p[1] = static_cast<char>(0xBF);
            p[2] = static_cast<char>(0xBD);
            p += 3;
        } else {
            ++p;
        }
    }
}

std::string to_utf8(std::string_view wtf8) {
    std::string out(wtf8);
    to_utf8_in_place(out);
    return out;
}

}  // namespace tavrok
