// The JSON Schema of the manifest, as `mvd schema` prints it and the package installs it: the
// text of mvd-manifest.schema.json beside this file, built into the program.
#pragma once

#include <string_view>

namespace tavrok {

extern const std::string_view MANIFEST_SCHEMA_JSON;

}  // namespace tavrok
