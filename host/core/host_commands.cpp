#include "host/core/host_commands.h"

#include "format/text_file.h"
#include "format/utf8.h"
#include "host/core/cli_open_paths.h"
#include "format/json_write.h"

namespace tavrok {

namespace {

CallOutcome failure(std::string_view text) {
    return {.ok = false, .json = json_string(text)};
}

}  // namespace

CallOutcome read_text_file(const JsonValue& args) {
    std::optional<JsonValue> path = member_of(args, "path");
    if (!is_plain_object(args) || !path || !is_text(*path)) {
        return failure("the argument \"path\" must be a text");
    }
    // The system's path functions stop at NUL and cannot take a lone surrogate: such a text
    // would name another file than the one asked for.
    std::string_view name = text_of(*path);
    if (name.find('\0') != std::string_view::npos || !is_valid_utf8(name)) {
        return failure("the argument \"path\" is not a file name");
    }
    Expected<std::string, std::string> text = read_utf8_file(std::string(name));
    if (!text) return failure(text.error());
    return {.ok = true, .json = json_string(*text)};
}

std::optional<CallOutcome> run_host_command(std::string_view name, const JsonValue& args,
                                            std::span<const std::string_view> argv) {
    if (name == "read_text_file") return read_text_file(args);
    if (name == "cli_open_paths")
        return CallOutcome{.ok = true, .json = json_string_list(cli_open_paths(argv))};
    return std::nullopt;
}

}  // namespace tavrok
