#include "format/json_locate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/text_position.h"

namespace tavrok {
namespace {

struct Located {
    std::string path;
    std::size_t offset;  // counted by hand in TEXT below
};

// Two spaces before the value, so that offsets are not indexes into the value alone.
const std::string TEXT =
    R"(  {"a": 1, "b": [10, {"c": true}, [5]], "\u0064": {"e": null}, "a": {"x": 2}})";

TEST(LocateJsonPaths, FindsTheDeepestPartOfEachPathThatIsThere) {
    const std::vector<Located> cases = {
        {"", 2},                                                 // the whole value
        {"b", 11},                                               // a member: its name
        {"b[0]", 17},                                            // a list element: its value
        {"b[1]", 21},   {"b[1].c", 22},        {"b[2][0]", 35},  // a list in a list
        {"b[7]", 11},                           // no such element: the list's member
        {"b[1].z", 21},                         // no such member: the object
        {"d.e", 51},                            // a name written with an escape
        {"a", 63},                              // a repeated name: its last occurrence
        {"a.x", 69},    {"missing.deeper", 2},  // nothing of the path: the whole value
    };
    std::vector<std::string> paths;
    for (const Located& c : cases) paths.push_back(c.path);
    const std::vector<std::size_t> found = locate_json_paths(TEXT, 2, TEXT.size(), paths);
    ASSERT_EQ(found.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(found[k], cases[k].offset) << cases[k].path;
    }
}

TEST(TextPositions, CountLinesAndCharactersInAnyOrderOfOffsets) {
    // "ç" and "ğ" are two bytes each, "€" three; a column counts characters, not bytes.
    const std::string text = "ab\nçğx\n\n€y\nlast";
    const std::vector<std::size_t> offsets = {13, 0, 3, 7, 8, 9, 2, 10, 19};
    const std::vector<TextPosition> expected = {{4, 2}, {1, 1}, {2, 1}, {2, 3}, {2, 4},
                                                {3, 1}, {1, 3}, {4, 1}, {5, 5}};
    const std::vector<TextPosition> found = text_positions(text, offsets);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(found[k].line, expected[k].line) << offsets[k];
        EXPECT_EQ(found[k].column, expected[k].column) << offsets[k];
    }
}

}  // namespace
}  // namespace tavrok
