// The value rules: tests, member reading, presence, text conversion, trimming and length.
#include "format/json_value.h"

#include "format/number_text.h"

namespace tavrok {
namespace {

// Every value but a list.
void append_single(std::string& out, const JsonValue& v) {
    switch (v.kind) {
        case JsonKind::number:
            append_number_text(out, v.number);
            break;
        case JsonKind::text:
            out.append(v.text, v.count);
            break;
        default:
            out += word_of(v);
            break;
    }
}

struct ListCursor {
    const JsonValue* begin;
    const JsonValue* next;
    const JsonValue* end;
};

// Whether the WTF-8 character starting at `p` (with `size` bytes available) is one of the
// trimmed whitespace characters; gives its length in bytes, or 0.
std::size_t space_at(const unsigned char* p, std::size_t size) {
    const unsigned char c = p[0];
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2) return size >= 2 && p[1] == 0xA0 ? 2 : 0;
    if (size < 3) return 0;
    const unsigned char c1 = p[1], c2 = p[2];
    switch (c) {
        case 0xE1:  // U+1680
            return c1 == 0x9A && c2 == 0x80 ? 3 : 0;
        case 0xE2:  // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
            if (c1 == 0x80) {
                return c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF ? 3 : 0;
            }
            return c1 == 0x81 && c2 == 0x9F ? 3 : 0;
        case 0xE3:  // U+3000
            return c1 == 0x80 && c2 == 0x80 ? 3 : 0;
        case 0xEF:  // U+FEFF
            return c1 == 0xBB && c2 == 0xBF ? 3 : 0;
        default:
            return 0;
    }
}

}  // namespace

JsonValue json_null() {
    JsonValue v;
    v.kind = JsonKind::null;
    return v;
}

JsonValue json_text(std::string_view wtf8) {
    JsonValue v;
    v.kind = JsonKind::text;
    v.count = static_cast<std::uint32_t>(wtf8.size());
    v.text = wtf8.data();
    return v;
}

bool is_plain_object(const JsonValue& v) {
    return v.kind == JsonKind::object;
}
bool is_list(const JsonValue& v) {
    return v.kind == JsonKind::list;
}
bool is_text(const JsonValue& v) {
    return v.kind == JsonKind::text;
}

JsonValue value_or(const JsonValue& v, const JsonValue& fallback) {
    return is_nullish(v) ? fallback : v;
}

bool is_present(const JsonValue& v) {
    switch (v.kind) {
        case JsonKind::absent:
        case JsonKind::null:
            return false;
        case JsonKind::boolean:
            return v.boolean;
        case JsonKind::number:
            return v.number != 0;
        case JsonKind::text:
            return v.count != 0;
        case JsonKind::list:
        case JsonKind::object:
            return true;
    }
    return true;
}

std::string_view word_of(const JsonValue& v) {
    switch (v.kind) {
        case JsonKind::absent:
            return "undefined";
        case JsonKind::null:
            return "null";
        case JsonKind::boolean:
            return v.boolean ? "true" : "false";
        default:
            return "[object Object]";
    }
}

std::string to_text(const JsonValue& v) {
    std::string out;
    append_text(out, v);
    return out;
}

void append_text(std::string& out, const JsonValue& v) {
    if (v.kind != JsonKind::list) {
        append_single(out, v);
        return;
    }
    // Nested lists join the outer sequence; a stack instead of recursion, since lists may
    // nest as deep as the parser allows.
    std::vector<ListCursor> stack;
    stack.push_back({v.items, v.items, v.items + v.count});
    while (!stack.empty()) {
        ListCursor& top = stack.back();
        if (top.next == top.end) {
            stack.pop_back();
            continue;
        }
        if (top.next != top.begin) out += ',';
        const JsonValue& element = *top.next++;
        if (element.kind == JsonKind::list) {
            stack.push_back({element.items, element.items, element.items + element.count});
        } else if (element.kind != JsonKind::null) {
            append_single(out, element);
        }
    }
}

std::string_view trim_whitespace(std::string_view text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    // Most texts begin and end with ASCII that is not white space, which settles both ends at
    // once: every trimmed character is a control, the space or a byte at or above 0x80.
    const auto plain = [](unsigned char c) { return c > ' ' && c < 0x80; };
    if (begin != end && plain(*begin) && plain(end[-1])) return text;
    while (begin != end) {
        const std::size_t n = space_at(begin, static_cast<std::size_t>(end - begin));
        if (n == 0) break;
        begin += n;
    }
    while (begin != end) {
        // The last character begins at the last byte that is not a continuation byte.
        const unsigned char* last = end - 1;
        while (last != begin && (*last & 0xC0) == 0x80 && end - last < 3) --last;
        const std::size_t n = space_at(last, static_cast<std::size_t>(end - last));
        if (n == 0 || last + n != end) break;
        end = last;
    }
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

std::size_t text_length(std::string_view text) {
    // One code unit per character start, and one more for each four-byte character.
    std::size_t units = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        units += (c & 0xC0) != 0x80;
        units += c >= 0xF0;
    }
    return units;
}

}  // namespace tavrok
