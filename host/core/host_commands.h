// The host commands that the shell page calls: `read_text_file` and `cli_open_paths`.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "format/json_value.h"
#include "viewer/viewer.h"

namespace tavrok {

// Runs the host command `name` with `args` (a JSON object) and gives its outcome: the result, or
// a failure text, as JSON. nullopt when `name` is not a host command.
std::optional<CallOutcome> run_host_command(std::string_view name, const JsonValue& args,
                                            std::span<const std::string_view> argv);

CallOutcome read_text_file(const JsonValue& args);

}  // namespace tavrok
