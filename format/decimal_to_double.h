// Converting a decimal number, already split into its digits and its power of ten, to the
// nearest double quickly in the common cases.
#pragma once

#include <cstdint>
#include <optional>

namespace tavrok {

// The double nearest to mantissa × 10^exponent (ties to even) when it can be settled with a few
// exact integer operations; none when only a general conversion can decide (results that are
// subnormal, overflow, or lie too close to the middle between two doubles).
std::optional<double> decimal_to_double(std::uint64_t mantissa, long exponent);

}  // namespace tavrok
