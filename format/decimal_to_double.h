// Converting a decimal number, already split into its digits and its power of ten, to the
// nearest double quickly in the common cases.
#pragma once

#include <cstdint>

namespace tavrok {

// Sets `value` to the double nearest to mantissa × 10^exponent (ties to even) when that can be
// settled with a few exact integer operations, and gives false when only a general conversion
// can decide (results that are subnormal, overflow, or lie too close to the middle between two
// doubles). A plain flag rather than an optional, since this runs once per number parsed.
bool decimal_to_double(std::uint64_t mantissa, long exponent, double& value);

}  // namespace tavrok
