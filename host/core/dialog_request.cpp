/*
 * Turns the JSON arguments of a file dialog call into a FileDialogRequest, stopping with a short
 * failure text at the first bad member. read_file_dialog_request checks the top object, then
 * title, multiple and filters in that order, passing each accepted text through utf8_of.
 * extension_patterns later turns each stored extension into the file-name patterns a dialog filter
 * uses, which is why is_plain_extension keeps pattern characters out of them.
 */
#include "host/core/dialog_request.h"

#include <optional>
#include <string_view>

#include "format/utf8.h"

namespace tavrok {

namespace {

Unexpected<std::string> bad(std::string_view what) {
    return unexpected(std::string(what));
}

std::string utf8_of(const JsonValue& text) {
    std::string out{text_of(text)};
    to_utf8_in_place(out);
    return out;
}

// An optional text member: absent gives `fallback`; anything but a text fails.
std::optional<std::string> optional_text(const JsonValue& args, std::string_view name,
                                         std::string_view fallback) {
    std::optional<JsonValue> value = member_of(args, name);
    // A member that is missing and one present with kind absent both take the fallback, so an
    // omitted title becomes the empty text.
    if (!value || value->kind == JsonKind::absent) return std::string(fallback);
    if (!is_text(*value)) return std::nullopt;
    return utf8_of(*value);
}

// An extension becomes part of a file-name pattern, so it holds no pattern characters.
bool is_plain_extension(std::string_view extension) {
    return !extension.empty() && extension.find_first_of("*?[]/\\") == std::string_view::npos &&
           extension.find('\0') == std::string_view::npos;
}

}  // namespace

Expected<FileDialogRequest, std::string> read_file_dialog_request(const JsonValue& args) {
    if (!is_plain_object(args)) return bad("the arguments must be an object");
    FileDialogRequest request;
    std::optional<std::string> title = optional_text(args, "title", "");
    if (!title) return bad("\"title\" must be a text");
    request.title = std::move(*title);
    std::optional<JsonValue> multiple = member_of(args, "multiple");
    // Absent or exactly false passes; true is refused, and so is any non-boolean such as 0 or the
    // text "false".
    if (multiple && multiple->kind != JsonKind::absent &&
        !(multiple->kind == JsonKind::boolean && !multiple->boolean)) {
        return bad("only a single file can be chosen");
    }
    std::optional<JsonValue> filters = member_of(args, "filters");
    // No filters is a complete request with an empty filter list.
    if (!filters || filters->kind == JsonKind::absent) return request;
    if (!is_list(*filters)) return bad("\"filters\" must be a list");
    for (const JsonValue& filter : items_of(*filters)) {
        std::optional<JsonValue> name = member_of(filter, "name");
        std::optional<JsonValue> extensions = member_of(filter, "extensions");
        // A filter that is not an object, or that lacks a text name or a list of extensions, fails
        // the whole request; no filter is skipped.
        if (!is_plain_object(filter) || !name || !is_text(*name) || !extensions ||
            !is_list(*extensions)) {
            return bad("a filter must be {name, extensions}");
        }
        DialogFilter read{.name = utf8_of(*name), .extensions = {}};
        for (const JsonValue& extension : items_of(*extensions)) {
            // The check runs on the raw text before utf8_of: "mvd" passes, while "*.mvd", "a/b" or
            // an empty text fail.
            if (!is_text(extension) || !is_plain_extension(text_of(extension))) {
                return bad("an extension must be a plain text such as \"mvd\"");
            }
            read.extensions.push_back(utf8_of(extension));
        }
        request.filters.push_back(std::move(read));
    }
    return request;
}

// Builds both case forms character by character, changing only ASCII letters: "Mvd" gives "*.mvd"
// and "*.MVD", "7z" gives "*.7z" and "*.7Z", and "123" gives only "*.123".
std::vector<std::string> extension_patterns(std::string_view extension) {
    std::string lower = "*.";
    std::string upper = "*.";
    for (char c : extension) {
        const bool is_upper = c >= 'A' && c <= 'Z';
        const bool is_lower = c >= 'a' && c <= 'z';
        lower += is_upper ? static_cast<char>(c - 'A' + 'a') : c;
        upper += is_lower ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (lower == upper) return {lower};
    return {lower, upper};
}

}  // namespace tavrok
