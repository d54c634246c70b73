#include "format/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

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

constexpr std::uint32_t EIGHT_DIGITS = 100'000'000;

// The number of decimal digits of n (1 for 0), for n below 10^18: the binary length times
// log10(2) gives it, or one less.
int digit_count(std::uint64_t n) {
    const int estimate = (std::bit_width(n | 1) * 1233) >> 12;
    return estimate + (n >= INTEGER_POWERS[estimate]);
}

// Writes n (below 10^8) as exactly eight digits, leading zeros included.
[[gnu::always_inline]] inline void write_eight_digits(char* w, std::uint32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        // All eight at once in one word, the first digit in its lowest byte: the two halves of
        // four digits side by side, each split into two pairs, each pair into two digits.
        // Multiplying by 10486 / 2^20 divides by 100 exactly below 10^4, and by 103 / 2^10
        // divides by 10 below 100; no lane's product reaches into the next one's bits.
        const std::uint64_t halves = (n / 10'000) | (std::uint64_t{n % 10'000} << 32);
        const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Fu;
        const std::uint64_t pairs = hundreds | ((halves - 100 * hundreds) << 16);
        const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
        const std::uint64_t digits = tens | ((pairs - 10 * tens) << 8);
        const std::uint64_t text = digits + 0x3030303030303030u;
        std::memcpy(w, &text, 8);
    } else {
        for (int i = 7; i >= 0; --i) {
            w[i] = static_cast<char>('0' + n % 10);
            n /= 10;
        }
    }
}

// The decimal digits of a number below 10^17 (a Dragonbox significand or a whole number below
// 2^53), written eight at a time. They end where the second half of the buffer begins, so that
// any run of them can be copied as a fixed 24 bytes: a copy of known size is a few moves, where
// one of varying size is a call.
struct Digits {
    explicit Digits(std::uint64_t n) : count(digit_count(n)) {
        char* const end = buffer + DIGITS_END;
        const std::uint64_t high = n / EIGHT_DIGITS;
        write_eight_digits(end - 8, static_cast<std::uint32_t>(n % EIGHT_DIGITS));
        if (high != 0) {
            write_eight_digits(end - 16, static_cast<std::uint32_t>(high % EIGHT_DIGITS));
            write_eight_digits(end - 24, static_cast<std::uint32_t>(high / EIGHT_DIGITS));
        }
    }
    const char* begin() const { return buffer + DIGITS_END - count; }

    static constexpr int DIGITS_END = 24;
    char buffer[2 * DIGITS_END];
    int count;
};

// A cursor writing a number's text. Runs of digits and zeros are written 24 bytes at a time and
// the cursor then moves by their real count: a copy of known size is a few moves, where one of
// varying size is a call. The longest text (a sign and 21 digits, or a sign, 17 digits, a point
// and an exponent) thus needs 24 bytes more than itself, within NUMBER_TEXT_ROOM.
struct Text {
    char* w;

    void put(char c) { *w++ = c; }
    void put(std::string_view word) {
        std::memcpy(w, word.data(), word.size());
        w += word.size();
    }
    void put_digits(const char* from, int count) {
        std::memcpy(w, from, Digits::DIGITS_END);
        w += count;
    }
    void put_zeros(int count) {
        std::memset(w, '0', Digits::DIGITS_END);
        w += count;
    }
};

// Lays out a finite, positive number from its shortest digits and decimal exponent, as the value
// rules ask: positionally for decimal exponents from -6 to 21, with an exponent otherwise.
void lay_out(Text& text, const Digits& digits, int exponent) {
    const int k = digits.count;
    const int n = k + exponent;  // digits before the decimal point
    const char* const d = digits.begin();
    if (k <= n && n <= 21) {
        text.put_digits(d, k);
        text.put_zeros(n - k);
    } else if (0 < n && n <= 21) {
        text.put_digits(d, n);
        text.put('.');
        text.put_digits(d + n, k - n);
    } else if (-6 < n && n <= 0) {
        text.put('0');
        text.put('.');
        text.put_zeros(-n);
        text.put_digits(d, k);
    } else {
        text.put(d[0]);
        if (k > 1) {
            text.put('.');
            text.put_digits(d + 1, k - 1);
        }
        text.put('e');
        text.put(n - 1 >= 0 ? '+' : '-');
        // Below 10^3: doubles reach from about 10^-324 to 10^308.
        const int power = std::abs(n - 1);
        if (power >= 100) text.put(static_cast<char>('0' + power / 100));
        if (power >= 10) text.put(static_cast<char>('0' + power / 10 % 10));
        text.put(static_cast<char>('0' + power % 10));
    }
}

// A finite, positive number.
void lay_out_positive(Text& text, double d) {
    // A whole number below 2^53 has every integer around it as a neighbour, so its shortest
    // digits are its integer text, which the layout writes unchanged: no point, no exponent.
    // Tables are full of such numbers.
    if (d < 9007199254740992.0) {
        const auto whole = static_cast<std::uint64_t>(d);
        if (static_cast<double>(whole) == d) {
            const Digits digits(whole);
            text.put_digits(digits.begin(), digits.count);
            return;
        }
    }
    // Shortest, nearest, and even between two equally near: the digits the rules ask for.
    // fmt's own formatting lays numbers out its own way, so its digit step is taken alone. It
    // also serves short decimals: a quick path of our own for them (trying scales of ten until
    // the decimal converts back) took as many instructions and, with its divisions, no less time.
    const auto decimal = fmt::detail::dragonbox::to_decimal(d);
    lay_out(text, Digits(decimal.significand), decimal.exponent);
}

}  // namespace

char* write_number_text(char* w, double d) {
    Text text{w};
    if (std::isnan(d)) {
        text.put("NaN");
    } else if (d == 0) {
        text.put('0');
    } else {
        if (d < 0) text.put('-');
        if (std::isinf(d)) {
            text.put("Infinity");
        } else {
            lay_out_positive(text, std::fabs(d));
        }
    }
    return text.w;
}

void append_number_text(std::string& out, double d) {
    char text[NUMBER_TEXT_ROOM];
    out.append(text, static_cast<std::size_t>(write_number_text(text, d) - text));
}

}  // namespace tavrok
