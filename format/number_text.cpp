#include "format/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

// fmt comes header-only (see CMakeLists.txt): its Dragonbox gives the shortest digits.
#include <fmt/format.h>

namespace tavrok {
namespace {

constexpr std::uint64_t INTEGER_POWERS[] = {1,
                                            10,
                                            100,
                                            1'000,
                                            10'000,
                                            100'000,
                                            1'000'000,
                                            10'000'000,
                                            100'000'000,
                                            1'000'000'000,
                                            10'000'000'000,
                                            100'000'000'000,
                                            1'000'000'000'000,
                                            10'000'000'000'000,
                                            100'000'000'000'000,
                                            1'000'000'000'000'000,
                                            10'000'000'000'000'000,
                                            100'000'000'000'000'000,
                                            1'000'000'000'000'000'000};

// The number of decimal digits of n (1 for 0), for n below 10^18: the binary length times
// log10(2) gives it, or one less.
int digit_count(std::uint64_t n) {
    const int estimate = (std::bit_width(n | 1) * 1233) >> 12;
    return estimate + (n >= INTEGER_POWERS[estimate]);
}

// "00", "01", ... "99" in one run.
constexpr std::array<char, 200> digit_pairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> DIGIT_PAIRS = digit_pairs();

// Writes the `count` digits of n (count = digit_count(n)) two at a time from the last; gives the
// end. The digit counts are known here, which saves the general integer conversion its own count.
char* write_digits(char* w, std::uint64_t n, int count) {
    char* p = w + count;
    while (n >= 100) {
        const auto pair = static_cast<unsigned>(n % 100);
        n /= 100;
        p -= 2;
        std::memcpy(p, DIGIT_PAIRS.data() + 2 * pair, 2);
    }
    if (n >= 10) {
        std::memcpy(p - 2, DIGIT_PAIRS.data() + 2 * n, 2);
    } else {
        p[-1] = static_cast<char>('0' + n);
    }
    return w + count;
}

// Appends a finite, positive number.
void append_positive(std::string& out, double d) {
    char digits[24];
    // A whole number below 2^53 has every integer around it as a neighbour, so its shortest
    // digits are its integer text, which the layout below writes unchanged: no point, no
    // exponent. Tables are full of such numbers.
    if (d < 9007199254740992.0) {
        const auto whole = static_cast<std::uint64_t>(d);
        if (static_cast<double>(whole) == d) {
            out.append(digits, write_digits(digits, whole, digit_count(whole)));
            return;
        }
    }
    // Shortest, nearest, and even between two equally near: the digits the rules ask for.
    // fmt's own formatting lays numbers out its own way, so its digit step is taken alone. It
    // also serves short decimals: a quick path of our own for them (trying scales of ten until
    // the decimal converts back) took as many instructions and, with its divisions, no less time.
    const auto decimal = fmt::detail::dragonbox::to_decimal(d);
    const int k = digit_count(decimal.significand);  // digits
    const int n = k + decimal.exponent;              // digits before the decimal point
    write_digits(digits, decimal.significand, k);
    // The text is laid out in a buffer and appended once: at most 17 digits, 5 zeros after the
    // point or 21 before it, or a point and an exponent of three digits.
    char text[48];
    char* w = text;
    auto put = [&w](const char* from, int count) {
        std::memcpy(w, from, static_cast<std::size_t>(count));
        w += count;
    };
    auto zeros = [&w](int count) {
        std::memset(w, '0', static_cast<std::size_t>(count));
        w += count;
    };
    if (k <= n && n <= 21) {
        put(digits, k);
        zeros(n - k);
    } else if (0 < n && n <= 21) {
        put(digits, n);
        *w++ = '.';
        put(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        *w++ = '0';
        *w++ = '.';
        zeros(-n);
        put(digits, k);
    } else {
        *w++ = digits[0];
        if (k > 1) {
            *w++ = '.';
            put(digits + 1, k - 1);
        }
        *w++ = 'e';
        *w++ = n - 1 >= 0 ? '+' : '-';
        w = std::to_chars(w, text + sizeof text, std::abs(n - 1)).ptr;
    }
    out.append(text, w);
}

}  // namespace

void append_number_text(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "NaN";
    } else if (d == 0) {
        out += '0';
    } else {
        if (d < 0) out += '-';
        if (std::isinf(d)) {
            out += "Infinity";
        } else {
            append_positive(out, std::fabs(d));
        }
    }
}

}  // namespace tavrok
