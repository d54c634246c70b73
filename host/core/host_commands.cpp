/*
 * Dispatches the shell page's host calls by name, returning each result inside a CallOutcome whose
 * json holds the reply; an unknown name gives nullopt and runs nothing.
 */
#include "host/core/host_commands.h"

#include "format/json_write.h"
#include "format/text_file.h"
#include "host/core/call_arguments.h"
#include "host/core/call_route.h"
#include "host/core/cli_open_paths.h"

namespace tavrok {

CallOutcome read_text_file(const JsonValue& args) {
    // A text the system cannot take would name another file than the one asked for.
    const Expected<std::string, std::string> path = system_text_argument(args, "path");
    if (!path) return call_failure(path.error());
    // A failure in either step returns through call_failure with that step's error text; on
    // success the file's text goes back as a JSON string.
    Expected<std::string, std::string> text = read_utf8_file(*path);
    if (!text) return call_failure(text.error());
    return {.ok = true, .json = json_string(*text)};
}

std::optional<CallOutcome> run_host_command(std::string_view name, const JsonValue& args,
                                            std::span<const std::string_view> argv) {
    if (name == "read_text_file") return read_text_file(args);
    // args is not read here; the paths come from argv alone, and the list may be empty.
    if (name == "cli_open_paths")
        return CallOutcome{.ok = true, .json = json_string_list(cli_open_paths(argv))};
    return std::nullopt;
}

}  // namespace tavrok
