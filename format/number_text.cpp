#include "format/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

// fmt comes header-only (see CMakeLists.txt): its Dragonbox gives the shortest digits.
#include <fmt/format.h>

namespace tavrok {
namespace {

// The powers of ten that a double holds exactly, as far as the quick conversion needs them.
constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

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

// Adding and taking away 2^52 rounds a double below 2^52 to the nearest integer, ties to even,
// inline: the library's rounding functions are calls on machines without SSE4.1.
double nearest_integer(double x) {
    constexpr double shift = 4503599627370496.0;
    return (x + shift) - shift;
}

// Whether the integer nearest to d × 10^k, read as that many digits after the point, converts
// back to d; `n` receives the integer. Exact while d × 10^k is below 10^15 (below 2^50): the
// product is then off by at most an eighth, and so is any decimal that converts back to d.
bool converts_back(double d, int k, std::uint64_t& n) {
    n = static_cast<std::uint64_t>(nearest_integer(d * POWERS_OF_TEN[k]));
    return static_cast<double>(n) / POWERS_OF_TEN[k] == d;
}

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

// The shortest digits of a number that a decimal of at most 15 significant digits converts to:
// at each scale at most one such decimal converts back (15 digits survive a round trip through a
// double), and once one scale has it, every larger one has it too, so the smallest scale is found
// by halving. Gives the point's position, or nothing when the general conversion is needed.
std::optional<int> short_digits(double d, char* digits, int& count) {
    if (d < 1e-6 || d >= 1e14) return std::nullopt;
    int whole_digits = 0;
    while (d >= POWERS_OF_TEN[whole_digits]) ++whole_digits;
    int low = 1;
    int high = 15 - whole_digits;  // the largest scale that keeps d × 10^k below 10^15
    std::uint64_t n = 0;
    if (high < low || !converts_back(d, high, n)) return std::nullopt;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (converts_back(d, middle, n)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    converts_back(d, low, n);
    count = digit_count(n);
    write_digits(digits, n, count);
    return count - low;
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
    int k = 0;
    int n = 0;  // digits before the decimal point
    if (const std::optional<int> point = short_digits(d, digits, k)) {
        n = *point;
    } else {
        // Shortest, nearest, and even between two equally near: the digits the rules ask for.
        // fmt's own formatting lays numbers out its own way, so its digit step is taken alone.
        const auto decimal = fmt::detail::dragonbox::to_decimal(d);
        k = digit_count(decimal.significand);
        write_digits(digits, decimal.significand, k);
        n = k + decimal.exponent;
    }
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
