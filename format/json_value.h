// The value model of a manifest and the rules by which every part of Tavrok reads it.
//
// Texts. A text is a sequence of UTF-16 code units. It is stored in its generalized UTF-8 form
// (WTF-8): each code point as UTF-8, a surrogate pair as the 4-byte form of its character and an
// unpaired surrogate as the 3-byte form of the surrogate (ED A0..BF xx). Every code-unit sequence
// has exactly one such form, so two texts are equal exactly when their bytes are equal, a
// document read as UTF-8 is already a text, and a manifest text without escapes is a view into the
// document. `text_length` counts code units; the ASCII delimiters that the renderer searches for
// are single bytes, so byte positions and code-unit positions agree on every rule that uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace tavrok {

enum class JsonKind : std::uint8_t { absent, null, boolean, number, text, list, object };

struct JsonMember;

// One value of a parsed tree: a small view into storage owned by a JsonDocument (or, for texts
// made with json_text, by the caller). Copying it copies the view, never the content.
struct JsonValue {
    JsonKind kind = JsonKind::absent;
    bool boolean = false;     // kind boolean
    std::uint32_t count = 0;  // bytes of a text, elements of a list, members of an object
    union {
        double number = 0;          // kind number
        const char* text;           // kind text: `count` bytes of WTF-8
        const JsonValue* items;     // kind list: `count` values
        const JsonMember* members;  // kind object: `count` members, a repeated name may occur
    };
};

struct JsonMember {
    std::string_view name;
    JsonValue value;
};

// A parsed tree together with everything its views point into.
class JsonDocument {
  public:
    const JsonValue& root() const { return root_; }

  private:
    friend struct JsonParser;
    std::unique_ptr<const std::string> source_;         // texts without escapes point into it
    std::vector<std::unique_ptr<std::byte[]>> blocks_;  // arena: lists, members, decoded texts
    JsonValue root_;
};

// Deepest nesting of lists and objects that parse_json accepts; deeper text fails to parse.
inline constexpr std::size_t MAX_JSON_DEPTH = 1u << 18;

// What made a text other than one JSON value.
enum class JsonProblem : std::uint8_t {
    value_expected,             // the end, or a character that starts no value
    name_expected,              // a member must start with its name in quotation marks
    colon_expected,             // after a member's name
    comma_or_brace_expected,    // after a member's value
    comma_or_bracket_expected,  // after a list element
    unclosed_text,              // the end came inside a text
    control_character,          // below U+0020 inside a text, where it must be escaped
    bad_escape,                 // a backslash followed by none of the escape letters
    bad_unicode_escape,         // "\u" not followed by four hexadecimal digits
    bad_number,
    bad_literal,       // a word that is not true, false or null
    text_after_value,  // anything but white space after the value
    too_deep,          // nesting beyond MAX_JSON_DEPTH
    too_large,         // a text or container beyond what a value can count
};

struct JsonError {
    JsonProblem problem = JsonProblem::value_expected;
    std::size_t offset = 0;  // byte offset in the text given to parse_json
};

// The problem in Turkish, saying what was expected there ("':' bekleniyor"); no final stop.
std::string_view json_problem_text(JsonProblem problem);

// Reads `text` (valid UTF-8) as exactly one JSON value: all or nothing; on failure, the first
// problem and where it is.
Expected<JsonDocument, JsonError> parse_json(std::string text);
// Reads text[begin, end) and keeps the whole of `text` as the storage of the tree; offsets in a
// JsonError count from the start of `text`.
Expected<JsonDocument, JsonError> parse_json(std::string text, std::size_t begin, std::size_t end);

// Values that are not parsed: the state absent, and texts that view caller-owned bytes.
inline JsonValue json_absent() {
    return {};
}
JsonValue json_null();
JsonValue json_text(std::string_view wtf8);

inline std::string_view text_of(const JsonValue& v) {
    return {v.text, v.count};
}
inline std::span<const JsonValue> items_of(const JsonValue& v) {
    return {v.items, v.count};
}

bool is_plain_object(const JsonValue& v);
bool is_list(const JsonValue& v);
bool is_text(const JsonValue& v);
inline bool is_nullish(const JsonValue& v) {
    return v.kind == JsonKind::null || v.kind == JsonKind::absent;
}

namespace json_value_detail {
// Names are short, and the renderer looks up several per block: a byte loop settles most of them
// at their length or first bytes, where comparing as strings calls out to compare the rest.
inline bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
}  // namespace json_value_detail

// The member's value or absent; nullopt (failure) when `v` is null or absent. A repeated name
// reads as its last value. Inline, since the renderer reads members of every block, row item and
// KPI item, by names known where it is compiled.
inline std::optional<JsonValue> member_of(const JsonValue& v, std::string_view name) {
    if (is_nullish(v)) return std::nullopt;
    if (v.kind != JsonKind::object) return json_absent();
    // From the end, so that a repeated name reads as its last value.
    for (std::uint32_t i = v.count; i-- > 0;) {
        if (json_value_detail::same_name(v.members[i].name, name)) return v.members[i].value;
    }
    return json_absent();
}
JsonValue value_or(const JsonValue& v, const JsonValue& fallback);
bool is_present(const JsonValue& v);
std::string to_text(const JsonValue& v);
// The text of a value that is neither a number, a text nor a list, which is always one of a few
// fixed words ("null", "true", "[object Object]", ...).
std::string_view word_of(const JsonValue& v);
// Appends to_text(v) to `out`, so that large outputs are built in one buffer.
void append_text(std::string& out, const JsonValue& v);
std::string_view trim_whitespace(std::string_view text);
std::size_t text_length(std::string_view text);

}  // namespace tavrok
