// Whether an extracted value is a manifest that can be rendered, with every finding in a fixed
// order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "format/json_value.h"

namespace tavrok {

inline constexpr std::string_view MANIFEST_SCHEMA = "movra/mvd/1.0";
inline constexpr std::array<std::string_view, 2> MANIFEST_MODES = {"sealed", "linked"};

struct ManifestIssue {
    std::string path;  // "" for the whole value, a member name, or "blocks[i].type"
    std::string message;
};

// The outcome of validation: the accepted manifest (the validated value itself, a view into the
// same tree), or its issues, never empty, in the order found.
using ValidationResult = Expected<JsonValue, std::vector<ManifestIssue>>;

// The value when it is a text equal to one of MANIFEST_MODES.
std::optional<JsonValue> known_mode(const JsonValue& value);

ValidationResult validate_manifest(const JsonValue& value);

}  // namespace tavrok
