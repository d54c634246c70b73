#include "format/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

}  // namespace

std::size_t valid_utf8_length(std::string_view bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* const end = p + bytes.size();
    for (;;) {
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

void to_utf8_in_place(std::string& wtf8) {
    char* p = wtf8.data();
    char* const end = p + wtf8.size();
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
