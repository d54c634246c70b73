// Oracles for fuzzing the value model: structural equality of two parsed trees, and a JSON writer
// whose output parses back to the same tree.
#pragma once

#include <string>

#include "format/json_value.h"

namespace tavrok {

// True when both trees hold the same kinds, numbers (bit for bit, so that -0 differs from 0),
// texts, member names and order. Iterative: trees nest as deep as the parser allows.
bool same_tree(const JsonValue& a, const JsonValue& b);

// The value as JSON text that reads back to the same tree: every unpaired surrogate as a \u
// escape, the infinities as numbers too large for a double.
std::string write_json(const JsonValue& value);

}  // namespace tavrok
