/*
 * Reads one named text argument from a call's JSON object. It accepts the argument only when it
 * holds no NUL byte and is valid UTF-8, and otherwise gives a failure text for the page.
 */
#include "host/core/call_arguments.h"

#include <optional>

#include "format/utf8.h"

namespace tavrok {

Expected<std::string, std::string> system_text_argument(const JsonValue& args,
                                                        std::string_view name) {
    const std::string argument = "the argument \"" + std::string(name) + "\"";
    const std::optional<JsonValue> value = member_of(args, name);
    // Arguments that are no plain object fail with the same text as a missing or non-text member.
    if (!is_plain_object(args) || !value || !is_text(*value)) {
        return unexpected(argument + " must be a text");
    }
    const std::string_view text = text_of(*value);
    if (text.find('\0') != std::string_view::npos || !is_valid_utf8(text)) {
        return unexpected(argument + " is not a text the system can take");
    }
    return std::string(text);
}

}  // namespace tavrok
