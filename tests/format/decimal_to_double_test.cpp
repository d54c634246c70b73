/*
 * Checks a quick decimal-to-double conversion against a slower general one built on
 * std::from_chars. decimal_to_double takes an unsigned mantissa and a base-ten exponent, writes
 * the double through its last argument and returns whether it settled the case. A false return
 * leaves the answer to the general conversion. The first test demands bitwise agreement on every
 * answered case and that nearly all cases are answered; the second pins inputs that must be
 * declined.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "format/decimal_to_double.h"
#include "format/json_value.h"

namespace tavrok {
namespace {

// Spells the pair as text such as "123e-20" so the standard library's correctly rounded parse
// gives a reference that shares no code with the quick path.
double general_conversion(std::uint64_t mantissa, long exponent) {
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

struct Decimal {
    std::uint64_t mantissa;
    long exponent;
};

// The quick conversion must agree bit for bit with the general one whenever it answers.
TEST(DecimalToDouble, AgreesWithTheGeneralConversion) {
    const std::vector<Decimal> chosen = {
        {1, 0},
        {9007199254740993, 0},
        {9007199254740993, 1},
        {17976931348623157, 292},
        {17976931348623159, 292},
        {22250738585072014, -324},
        {22250738585072011, -324},
        {49406564584124654, -340},
        {7, -342},
        {1, 308},
        {18446744073709551615u, 0},
        {18446744073709551615u, -20},
        {10000000000000000000u, 288},
        {2, -1},
        {5, -1},
        {123, -20},
        {1, 23},
        {3, 23},
        {9999999999999999999u, 22},
        {4503599627370497, 0},
        {9007199254740991, 23},
        {11417981541647679, -15},
        {71610528364411830, -40},
        {83008774192370720, -337},
    };
    // Fixed seed, so a failing case repeats on every run.
    std::mt19937_64 random(20261212);
    std::vector<Decimal> cases = chosen;
    for (int i = 0; i < 300000; ++i) {
        // At most 19 digits, so limit = 10^digits stays below 2^64. For example, digits = 3 gives
        // limit 1000 and a mantissa in 1..999. The exponent falls in -300..280.
        const int digits = 1 + static_cast<int>(random() % 19);
        std::uint64_t limit = 1;
        for (int d = 0; d < digits; ++d) limit *= 10;
        cases.push_back({1 + random() % (limit - 1), static_cast<long>(random() % 581) - 300});
    }
    int answered = 0;
    for (const auto& [mantissa, exponent] : cases) {
        double quick;
        // Declined cases are skipped, so only answered ones count towards the 99% bound.
        if (!decimal_to_double(mantissa, exponent, quick)) continue;
        ++answered;
        // Comparing bit patterns leaves no room for a last-bit rounding difference.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(quick),
                  std::bit_cast<std::uint64_t>(general_conversion(mantissa, exponent)))
            << mantissa << "e" << exponent;
    }
    // Away from the ends of the range nearly every case is settled quickly.
    EXPECT_GT(answered, static_cast<int>(cases.size() * 99 / 100));
}

TEST(DecimalToDouble, LeavesSubnormalsAndOverflowToTheGeneralConversion) {
    // Starting from -1 shows that the zero case really wrote its result.
    double value = -1;
    EXPECT_FALSE(decimal_to_double(5, -324, value));
    EXPECT_FALSE(decimal_to_double(1, -400, value));
    EXPECT_FALSE(decimal_to_double(1, 309, value));
    EXPECT_FALSE(decimal_to_double(17976931348623159, 292, value));
    // A zero mantissa is answered as 0.0 whatever the exponent, even one far past the overflow
    // cases above.
    EXPECT_TRUE(decimal_to_double(0, 500, value));
    EXPECT_EQ(value, 0.0);
}

}  // namespace
}  // namespace tavrok
