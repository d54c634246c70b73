// The value rules: tests, member reading, presence, text conversion, trimming and length.
#include <charconv>
#include <cmath>
#include <cstring>

#include "format/json_value.h"

namespace tavrok {
namespace {

// Appends a finite, positive number: its shortest round-trip digits laid out in positional
// notation for decimal exponents from -6 to 21 and in exponent notation otherwise.
// The powers of ten that a double holds exactly, as far as the quick conversion needs them.
constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Whether the integer nearest to d × 10^k, read as that many digits after the point, converts
// back to d; `n` receives the integer. Exact while d × 10^k is below 10^15 (below 2^50): the
// product is then off by at most an eighth, and so is any decimal that converts back to d.
bool converts_back(double d, int k, std::uint64_t& n) {
    n = static_cast<std::uint64_t>(std::nearbyint(d * POWERS_OF_TEN[k]));
    return static_cast<double>(n) / POWERS_OF_TEN[k] == d;
}

// The shortest digits of a number that a decimal of at most 15 significant digits converts to:
// at each scale at most one such decimal converts back (15 digits survive a round trip through a
// double), and once one scale has it, every larger one has it too, so the smallest scale is found
// by halving. Gives the point's position, or nothing when the general conversion is needed.
std::optional<int> short_digits(double d, char* digits, int& count) {
    if (d < 1e-6 || d >= 1e14) return std::nullopt;
    int whole_digits = 0;
    while (d >= POWERS_OF_TEN[whole_digits]) ++whole_digits;
    int low = 1;
    int high = 15 - whole_digits;  // the largest scale that keeps d × 10^k below 10^15
    std::uint64_t n = 0;
    if (high < low || !converts_back(d, high, n)) return std::nullopt;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (converts_back(d, middle, n)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    converts_back(d, low, n);
    count = static_cast<int>(std::to_chars(digits, digits + 20, n).ptr - digits);
    return count - low;
}

void append_positive(std::string& out, double d) {
    char buf[32];
    // A whole number below 2^53 has every integer around it as a neighbour, so its shortest
    // digits are its integer text, which the layout below writes unchanged: no point, no
    // exponent. Tables are full of such numbers, and this skips the general conversion.
    if (d < 9007199254740992.0 && d == std::floor(d)) {
        const auto whole = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(d));
        out.append(buf, whole.ptr);
        return;
    }
    char digits[24];
    int k = 0;
    int n = 0;  // digits before the decimal point
    if (const std::optional<int> point = short_digits(d, digits, k)) {
        n = *point;
    } else {
        const auto written = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
        // The form is D[.DDD]e(+|-)XX.
        const char* q = buf;
        digits[k++] = *q++;
        if (*q == '.') {
            for (++q; *q != 'e'; ++q) digits[k++] = *q;
        }
        ++q;
        if (*q == '+') ++q;
        int exponent = 0;
        std::from_chars(q, written.ptr, exponent);
        n = exponent + 1;
    }
    // The text is laid out in a buffer and appended once: at most 17 digits, 5 zeros after the
    // point or 21 before it, or a point and an exponent of three digits.
    char text[48];
    char* w = text;
    auto put = [&w](const char* from, int count) {
        std::memcpy(w, from, static_cast<std::size_t>(count));
        w += count;
    };
    auto zeros = [&w](int count) {
        std::memset(w, '0', static_cast<std::size_t>(count));
        w += count;
    };
    if (k <= n && n <= 21) {
        put(digits, k);
        zeros(n - k);
    } else if (0 < n && n <= 21) {
        put(digits, n);
        *w++ = '.';
        put(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        *w++ = '0';
        *w++ = '.';
        zeros(-n);
        put(digits, k);
    } else {
        *w++ = digits[0];
        if (k > 1) {
            *w++ = '.';
            put(digits + 1, k - 1);
        }
        *w++ = 'e';
        *w++ = n - 1 >= 0 ? '+' : '-';
        w = std::to_chars(w, text + sizeof text, std::abs(n - 1)).ptr;
    }
    out.append(text, w);
}

void append_number(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "NaN";
    } else if (d == 0) {
        out += '0';
    } else {
        if (d < 0) out += '-';
        if (std::isinf(d)) {
            out += "Infinity";
        } else {
            append_positive(out, std::fabs(d));
        }
    }
}

// Every value but a list.
void append_single(std::string& out, const JsonValue& v) {
    switch (v.kind) {
        case JsonKind::absent:
            out += "undefined";
            break;
        case JsonKind::null:
            out += "null";
            break;
        case JsonKind::boolean:
            out += v.boolean ? "true" : "false";
            break;
        case JsonKind::number:
            append_number(out, v.number);
            break;
        case JsonKind::text:
            out.append(v.text, v.count);
            break;
        case JsonKind::list:
        case JsonKind::object:
            out += "[object Object]";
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

std::optional<JsonValue> member_of(const JsonValue& v, std::string_view name) {
    if (is_nullish(v)) return std::nullopt;
    if (v.kind != JsonKind::object) return json_absent();
    // From the end, so that a repeated name reads as its last value.
    for (std::uint32_t i = v.count; i-- > 0;) {
        if (v.members[i].name == name) return v.members[i].value;
    }
    return json_absent();
}

bool is_nullish(const JsonValue& v) {
    return v.kind == JsonKind::null || v.kind == JsonKind::absent;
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
