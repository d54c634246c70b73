/*
 * Test helpers over parsed JSON trees. same_tree compares two trees exactly, and write_json turns
 * a tree back into JSON text for parse_json to read again. Both walk the tree with an explicit
 * stack of pending work instead of recursion, so deep nesting costs heap rather than call stack.
 */
#include "fuzz/json_tree.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavrok {

bool same_tree(const JsonValue& a, const JsonValue& b) {
    // Pairs still to compare. Any mismatch fails the whole comparison, so the order they are taken
    // in does not change the answer.
    std::vector<std::pair<const JsonValue*, const JsonValue*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->kind != y->kind) return false;
        switch (x->kind) {
            case JsonKind::absent:
            case JsonKind::null:
                break;
            case JsonKind::boolean:
                if (x->boolean != y->boolean) return false;
                break;
            case JsonKind::number:
                // Numbers are compared by their bits, so 0.0 and -0.0, which differ in the sign
                // bit, count as different trees.
                if (std::bit_cast<std::uint64_t>(x->number) !=
                    std::bit_cast<std::uint64_t>(y->number)) {
                    return false;
                }
                break;
            case JsonKind::text:
                if (text_of(*x) != text_of(*y)) return false;
                break;
            case JsonKind::list:
                // The counts are checked before the children are pushed, so indexing y->items
                // stays in range.
                if (x->count != y->count) return false;
                for (std::uint32_t i = 0; i < x->count; ++i)
                    pending.emplace_back(&x->items[i], &y->items[i]);
                break;
            case JsonKind::object:
                if (x->count != y->count) return false;
                for (std::uint32_t i = 0; i < x->count; ++i) {
                    // Names are compared position by position, so the same members in another
                    // order make a different tree.
                    if (x->members[i].name != y->members[i].name) return false;
                    pending.emplace_back(&x->members[i].value, &y->members[i].value);
                }
                break;
        }
    }
    return true;
}

namespace {

void write_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The three-byte form of a surrogate (ED A0..BF xx) goes back out as its escape.
        if (c == 0xED && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
            const unsigned unit = 0xD000u |
                                  ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0xFu]);
            i += 2;
        } else if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xFu]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

void write_number(std::string& out, double d) {
    // Infinity has no JSON literal, so it is written as a number past the largest double (about
    // 1.8e308), keeping its sign.
    if (std::isinf(d)) {
        out += d < 0 ? "-1e999" : "1e999";
        return;
    }
    char buffer[64];
    // std::to_chars without a format gives the shortest text that reads back to the same double,
    // and 64 bytes is more than such a text needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string write_json(const JsonValue& value) {
    std::string out;
    // Each entry is a value still to write, or a closing bracket (`close` set).
    struct Step {
        const JsonValue* value;
        const std::string_view* name;  // the member name to write before the value, if any
        bool comma;
        char close;
    };
    // The root has no name and no comma before it.
    std::vector<Step> pending{{&value, nullptr, false, 0}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.close) {
            out.push_back(step.close);
            continue;
        }
        // A comma goes before every element except the first of its list or object.
        if (step.comma) out.push_back(',');
        if (step.name) {
            write_string(out, *step.name);
            out.push_back(':');
        }
        const JsonValue& v = *step.value;
        switch (v.kind) {
            // An absent value has no JSON form, so it is written as null.
            case JsonKind::absent:
            case JsonKind::null:
                out += "null";
                break;
            case JsonKind::boolean:
                out += v.boolean ? "true" : "false";
                break;
            case JsonKind::number:
                write_number(out, v.number);
                break;
            case JsonKind::text:
                write_string(out, text_of(v));
                break;
            case JsonKind::list:
                out.push_back('[');
                // The closing bracket is pushed first so it pops after every child. The children
                // are pushed last to first, so [a,b] pops a, then b with its comma, then ']'.
                pending.push_back({nullptr, nullptr, false, ']'});
                for (std::uint32_t i = v.count; i-- > 0;)
                    pending.push_back({&v.items[i], nullptr, i > 0, 0});
                break;
            case JsonKind::object:
                out.push_back('{');
                pending.push_back({nullptr, nullptr, false, '}'});
                for (std::uint32_t i = v.count; i-- > 0;) {
                    const JsonMember& m = v.members[i];
                    // The step points at the member's own name and value in the tree, so the tree
                    // must outlive the walk.
                    pending.push_back({&m.value, &m.name, i > 0, 0});
                }
                break;
        }
    }
    return out;
}

}  // namespace tavrok
