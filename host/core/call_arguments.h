// Reading the arguments of a call from the page.
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"
#include "format/json_value.h"

namespace tavrok {

// The text argument `name` of `args` (a JSON object) as the system takes it: a path or a URL
// without NUL and without lone surrogates, which the system's functions could not pass on
// unchanged. Otherwise the failure text for the page.
Expected<std::string, std::string> system_text_argument(const JsonValue& args,
                                                        std::string_view name);

}  // namespace tavrok
