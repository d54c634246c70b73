// The text of a number in the value rules: shortest round-trip digits, laid out positionally for
// decimal exponents from -6 to 21 and with an exponent otherwise; "0" for both zeros, "Infinity"
// with its sign.
#pragma once

#include <string>

namespace tavrok {

void append_number_text(std::string& out, double d);

}  // namespace tavrok
