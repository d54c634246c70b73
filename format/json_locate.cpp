/*
 * Splits each member path into name and index steps, then walks the JSON value once. A Reader
 * decodes names and skips values, and a Locator descends only into the members and elements that
 * some path still continues through. Whenever a Locator reaches a step, it writes that step's
 * place into the path's slot, so each slot ends at the deepest place reached. Paths that share a
 * prefix are followed together in the same pass.
 */
#include "format/json_locate.h"

#include <cstdint>
#include <variant>

namespace tavrok {
namespace {

// One step of a member path: a member name or a list index.
using PathStep = std::variant<std::string, std::size_t>;

// Example: "blocks[2].type" gives the name "blocks", the index 2 and the name "type". "" gives no
// steps at all.
std::vector<PathStep> path_steps(std::string_view path) {
    std::vector<PathStep> steps;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '[') {
            std::size_t index = 0;
            for (++i; i < path.size() && path[i] != ']'; ++i) {
                index = index * 10 + static_cast<std::size_t>(path[i] - '0');
            }
            steps.emplace_back(index);
            ++i;
        } else {
            // A dot only separates steps; a name runs to the next dot or bracket, or to the end of
            // the path.
            if (path[i] == '.') ++i;
            const std::size_t stop = path.find_first_of(".[", i);
            const std::size_t last = stop == std::string_view::npos ? path.size() : stop;
            steps.emplace_back(std::string(path.substr(i, last - i)));
            i = last;
        }
    }
    return steps;
}

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Setting bit 0x20 folds 'A' to 'F' onto 'a' to 'f', so one range test serves both cases.
    c = static_cast<char>(c | 0x20);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// Appends one code point in its generalized UTF-8 form, as the parser stores texts.
void put_code_point(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Code points from 0x10000 take four bytes: U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads texts and skips values of a well-formed JSON text.
struct Reader {
    // Cut at the value's end by locate_json_paths, so no read goes past the value.
    std::string_view text;
    std::size_t at;

    void skip_space() {
        while (at < text.size() && is_space(text[at])) ++at;
    }

    // Consumes four digits, most significant first: "00e9" gives 0xE9.
    std::uint32_t hex4() {
        std::uint32_t unit = 0;
        for (int k = 0; k < 4; ++k)
            unit = unit * 16 + static_cast<std::uint32_t>(hex_digit(text[at++]));
        return unit;
    }

    // The text starting at the quotation mark under `at`, decoded; `at` ends after it.
    std::string string_value() {
        std::string out;
        ++at;
        while (text[at] != '"') {
            if (text[at] != '\\') {
                out += text[at++];
                continue;
            }
            const char kind = text[at + 1];
            at += 2;
            switch (kind) {
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = hex4();
                    // A high surrogate followed by a low one becomes one code point: D83D then
                    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the second escape is
                    // not a low surrogate, `at` returns to it, and it is decoded on its own in the
                    // next round.
                    if (cp >= 0xD800 && cp <= 0xDBFF && text.substr(at, 2) == "\\u") {
                        const std::size_t back = at;
                        at += 2;
                        const std::uint32_t low = hex4();
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            at = back;
                        }
                    }
                    put_code_point(out, cp);
                    break;
                }
                // The remaining escapes (quotation mark, backslash and slash) stand for the
                // escaped byte itself.
                default:
                    out += kind;
            }
        }
        ++at;
        return out;
    }

    void skip_string() {
        // A backslash skips the byte after it, so an escaped quotation mark does not end the text.
        for (++at; text[at] != '"'; ++at) {
            if (text[at] == '\\') ++at;
        }
        ++at;
    }

    // Skips the value under `at`, nested lists and objects included, without recursion.
    void skip_value() {
        // For a scalar the loop runs once, since depth stays 0. For a container it ends at the
        // bracket that brings depth back to 0. Any byte that is not a string, bracket, comma,
        // colon or space begins a number or literal, which is read up to its delimiter.
        std::size_t depth = 0;
        do {
            const char c = text[at];
            if (c == '"') {
                skip_string();
            } else if (c == '{' || c == '[') {
                ++depth;
                ++at;
            } else if (c == '}' || c == ']') {
                --depth;
                ++at;
            } else if (c == ',' || c == ':' || is_space(c)) {
                ++at;
            } else {
                while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' &&
                       !is_space(text[at])) {
                    ++at;
                }
            }
            // Space is skipped only inside a container, so a scalar, or the final closing bracket,
            // leaves `at` right after the value.
            if (depth != 0) skip_space();
        } while (depth != 0);
    }
};

// `paths` and `found` belong to locate_json_paths. found[k] holds the place that path k has
// reached so far.
struct Locator {
    Reader reader;
    const std::vector<std::vector<PathStep>>& paths;
    std::vector<std::size_t>& found;

    // The value under the reader, reached by the first `depth` steps of each path in `wanted`,
    // whose place is `anchor`. Recursion is as deep as the longest path, never as the text.
    void visit(const std::vector<std::size_t>& wanted, std::size_t depth, std::size_t anchor) {
        // Each path arriving here has matched its first `depth` steps, so this value is the
        // deepest part of it seen yet. A deeper match overwrites it later.
        for (const std::size_t k : wanted) found[k] = anchor;
        const char c = reader.text[reader.at];
        if (c == '{') {
            object(wanted, depth);
        } else if (c == '[') {
            list(wanted, depth);
        } else {
            reader.skip_value();
        }
    }

    // The paths of `wanted` whose step after the first `depth` is `step`.
    std::vector<std::size_t> going_on(const std::vector<std::size_t>& wanted, std::size_t depth,
                                      const PathStep& step) const {
        std::vector<std::size_t> next;
        for (const std::size_t k : wanted) {
            // A variant compares equal only when it holds the same alternative and value, so a
            // name step never matches a list position.
            if (paths[k].size() > depth && paths[k][depth] == step) next.push_back(k);
        }
        return next;
    }

    void object(const std::vector<std::size_t>& wanted, std::size_t depth) {
        ++reader.at;
        reader.skip_space();
        while (reader.text[reader.at] != '}') {
            // A member's place is the opening quotation mark of its name.
            const std::size_t name_at = reader.at;
            const PathStep name = reader.string_value();
            reader.skip_space();
            ++reader.at;  // the colon
            reader.skip_space();
            const std::vector<std::size_t> next = going_on(wanted, depth, name);
            if (next.empty()) {
                reader.skip_value();
            } else {
                // A repeated name visits again and overwrites `found`, so its last occurrence
                // stands.
                visit(next, depth + 1, name_at);
            }
            reader.skip_space();
            if (reader.text[reader.at] == ',') ++reader.at;
            reader.skip_space();
        }
        ++reader.at;
    }

    void list(const std::vector<std::size_t>& wanted, std::size_t depth) {
        ++reader.at;
        reader.skip_space();
        for (std::size_t index = 0; reader.text[reader.at] != ']'; ++index) {
            const std::vector<std::size_t> next = going_on(wanted, depth, PathStep{index});
            if (next.empty()) {
                reader.skip_value();
            } else {
                // An element's place is the first byte of its value, since elements have no name.
                visit(next, depth + 1, reader.at);
            }
            reader.skip_space();
            if (reader.text[reader.at] == ',') ++reader.at;
            reader.skip_space();
        }
        ++reader.at;
    }
};

}  // namespace

// steps[k] and all[k] hold path k in the caller's order, so `found` answers the paths index by
// index.
std::vector<std::size_t> locate_json_paths(std::string_view text, std::size_t begin,
                                           std::size_t end, std::span<const std::string> paths) {
    std::vector<std::vector<PathStep>> steps;
    std::vector<std::size_t> all;
    for (const std::string& path : paths) {
        all.push_back(steps.size());
        steps.push_back(path_steps(path));
    }
    std::vector<std::size_t> found(paths.size(), begin);
    // Cutting the text at `end` keeps every read inside the value.
    Reader reader{text.substr(0, end), begin};
    reader.skip_space();
    Locator locator{reader, steps, found};
    // All paths start together at depth 0, with the value's first byte as their place. A path ""
    // has no further steps, so its slot keeps that place.
    if (!paths.empty()) locator.visit(all, 0, reader.at);
    return found;
}

}  // namespace tavrok
