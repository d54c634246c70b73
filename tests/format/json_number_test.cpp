// Numbers both ways, against references that share no code with ours: the C library's strtod
// (an exact big-number conversion) for reading, and the standard library's shortest round-trip
// digits (std::to_chars) with the layout of the value rules written out plainly for writing.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/json_value.h"
#include "format/number_text.h"

namespace tavrok {
namespace {

double parsed_number(const std::string& text) {
    auto doc = parse_json(text);
    EXPECT_TRUE(doc) << text;
    if (!doc || doc->root().kind != JsonKind::number) return std::nan("");
    return doc->root().number;
}

std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Random JSON numbers: 1 to 25 significant digits (beyond what 64 bits hold), the point anywhere
// or absent, leading zeros of fractions, and exponents from far below the subnormals to far above
// the largest double.
std::vector<std::string> number_texts() {
    std::vector<std::string> texts = {
        "0",
        "-0",
        "1",
        "9007199254740993",
        "90071992547409930",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "7e-342",
        "1e308",
        "18446744073709551615",
        "0.18446744073709551615",
        "1e22",
        "1e23",
        "3e23",
        "9999999999999999999e22",
        "4503599627370497",
        "0.1",
        "0.30000000000000004",
        "123e-20",
        "1e400",
        "-1e-400",
        "0e500",
        "0.000000000000000000000000000000000000000000001",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "123456789012345678901234567890",
    };
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        const int count = 1 + static_cast<int>(random() % 25);
        digits += static_cast<char>('1' + random() % 9);
        for (int d = 1; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
        std::string text = random() % 2 ? "-" : "";
        const int point = static_cast<int>(random() % (count + 1));
        if (point == 0 && random() % 2) {
            text += "0." + std::string(random() % 5, '0') + digits;
        } else if (point == 0 || point == count) {
            text += digits;
        } else {
            text += digits.substr(0, point) + "." + digits.substr(point);
        }
        if (random() % 4 != 0)
            text += "e" + std::to_string(static_cast<long>(random() % 700) - 350);
        texts.push_back(text);
    }
    return texts;
}

TEST(JsonNumbers, ReadAsTheNearestDoubleLikeStrtod) {
    for (const std::string& text : number_texts()) {
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(bits(parsed_number(text)), bits(expected)) << text;
    }
}

// The value rules' layout of the shortest digits, written from the rules alone.
std::string reference_text(double d) {
    if (d == 0) return "0";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    if (d < 0) return "-" + reference_text(-d);
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
    const std::string scientific(buf, end);  // D[.DDD]e(+|-)XX
    const std::size_t e = scientific.find('e');
    std::string s = scientific.substr(0, 1);
    if (e > 1) s += scientific.substr(2, e - 2);
    const int k = static_cast<int>(s.size());
    const int n = std::stoi(scientific.substr(e + 1)) + 1;
    if (k <= n && n <= 21) return s + std::string(n - k, '0');
    if (0 < n && n <= 21) return s.substr(0, n) + "." + s.substr(n);
    if (-6 < n && n <= 0) return "0." + std::string(-n, '0') + s;
    return s.substr(0, 1) + (k > 1 ? "." + s.substr(1) : "") + "e" + (n - 1 >= 0 ? "+" : "-") +
           std::to_string(std::abs(n - 1));
}

std::string number_text(double d) {
    std::string out;
    append_number_text(out, d);
    return out;
}

TEST(JsonNumbers, WrittenAsTheShortestDigitsInTheLayoutOfTheRules) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  2.225073858507201e-308,
                                  1.7976931348623157e308,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  9007199254740991.5,
                                  1e21,
                                  999999999999999900000.0,
                                  1e-6,
                                  9.999999999999999e-7,
                                  1e-7,
                                  0.1 + 0.2,
                                  2.675,
                                  123456789.123456,
                                  99999999999999.9,
                                  100000000000000.5,
                                  1e14 - 0.5,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Every power of ten a double reaches, and its neighbours.
    for (int e = -323; e <= 308; ++e) {
        const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
    }
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 100000; ++i) {
        // Any bit pattern: every exponent, subnormals included, and mostly 16-17 digits.
        const double any = std::bit_cast<double>(random());
        if (!std::isnan(any)) values.push_back(any);
        // Subnormals alone.
        values.push_back(std::bit_cast<double>(random() >> 12));
        // Measurements of 16-17 digits, as tables hold them.
        values.push_back(std::uniform_real_distribution<double>(0, 1e6)(random));
        // Short decimals and whole numbers, the quick paths.
        values.push_back(static_cast<double>(random() % 10000000) / 1000);
        values.push_back(static_cast<double>(random() >> (random() % 64)));
    }
    for (const double d : values) {
        ASSERT_EQ(number_text(d), reference_text(d)) << std::hexfloat << d;
    }
}

}  // namespace
}  // namespace tavrok
