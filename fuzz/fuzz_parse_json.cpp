// parse_json alone: on every well-formed UTF-8 input it finishes, gives the same tree twice, and
// the tree written back as JSON parses to the same tree again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/json_value.h"
#include "format/utf8.h"
#include "fuzz/json_tree.h"
#include "fuzz/require.h"

using namespace tavrok;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!is_valid_utf8(text)) return 0;

    const auto first = parse_json(text);
    const auto second = parse_json(text);
    require(first.has_value() == second.has_value(), "parse_json is deterministic");
    if (!first) return 0;
    require(same_tree(first->root(), second->root()), "parse_json gives the same tree twice");

    const auto again = parse_json(write_json(first->root()));
    require(again && same_tree(first->root(), again->root()),
            "the tree written back parses the same");

    // The value rules are total on whatever the parser gives.
    const JsonValue& root = first->root();
    const std::string text_form = to_text(root);
    require(is_valid_utf8(to_utf8(text_form)), "to_text gives a text");
    require(member_of(root, "type").has_value() == (root.kind != JsonKind::null),
            "member_of fails on null only");
    return 0;
}
