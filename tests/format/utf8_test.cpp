#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/utf8.h"

namespace tavrok {
namespace {

TEST(IsValidUtf8, AcceptsWellFormedText) {
    const std::vector<std::string> cases = {
        "",
        "plain ASCII that is longer than sixteen bytes, so it takes the fast path",
        std::string("nul\0inside", 10),
        "\xef\xbb\xbf"
        "BOM",
        "T\xc3\xbcrk\xc3\xa7"
        "e \xc4\x9f\xc4\xb1\xc5\x9f",
        "\xc2\x80\xdf\xbf",
        "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf",
        "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
        "sixteen ascii b \xf0\x9f\x98\x80 and after sixteen more bytes",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_TRUE(is_valid_utf8(text));
    }
}

TEST(IsValidUtf8, RejectsEveryMalformedSequence) {
    const std::vector<std::string> cases = {
        "\x80",
        "a\xbf",
        "\xc0\x80",
        "\xc1\xbf",
        "\xc2",
        "\xc2"
        "a",
        "\xe0\x80\x80",
        "\xe0\x9f\xbf",
        "\xed\xa0\x80",
        "\xed\xbf\xbf",
        "\xe2\x82",
        "\xe2\x82"
        "a",
        "\xf0\x80\x80\x80",
        "\xf0\x8f\xbf\xbf",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "\xf8\x88\x80\x80\x80",
        "\xff",
        "\xfe",
        "\xff\xfe"
        "a",
        "\xf0\x9f\x98",
        "a long run of plain ASCII, then one bad byte \xa0 in the middle of it all",
        "a long run of plain ASCII ending in a cut-off sequence \xe2\x80",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(is_valid_utf8(text));
    }
}

// The check skips ASCII a word at a time and jumps to the first byte outside it, so every
// sequence must be judged the same at every offset from a word's start, and when it ends the text.
TEST(IsValidUtf8, JudgesASequenceAlikeAtEveryOffset) {
    const std::vector<std::pair<std::string, bool>> sequences = {
        {"\xc4\x9f", true},      {"\xe2\x80\xa8", true}, {"\xf0\x9f\x98\x80", true},
        {"\xc4", false},         {"\xe2\x80", false},    {"\xed\xa0\x80", false},
        {"\xf0\x9f\x98", false}, {"\x9f", false},        {"\xc0\xaf", false},
    };
    for (const auto& [sequence, valid] : sequences) {
        for (std::size_t before = 0; before < 18; ++before) {
            for (std::size_t after : {0, 1, 9, 20}) {
                const std::string text =
                    std::string(before, 'a') + sequence + "\xc5\x9f" + std::string(after, 'z');
                SCOPED_TRACE(testing::PrintToString(text));
                EXPECT_EQ(is_valid_utf8(text), valid);
                EXPECT_EQ(is_valid_utf8(std::string(before, 'a') + sequence), valid);
            }
        }
    }
}

TEST(ToUtf8, WritesUnpairedSurrogatesAsReplacementCharacters) {
    const std::string fffd = "\xef\xbf\xbd";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain \xc3\xa7 \xf0\x9f\x98\x80", "plain \xc3\xa7 \xf0\x9f\x98\x80"},
        {"\xed\xa0\xbd", fffd},
        {"a\xed\xb8\x80"
         "b",
         "a" + fffd + "b"},
        {"\xed\xa0\xbd\xed\xb8\x80", fffd + fffd},
        {"\xed\x9f\xbf\xed\xa0\x80", "\xed\x9f\xbf" + fffd},
        {"\xed\x80\x80"
         "x\xed\xbf\xbf",
         "\xed\x80\x80"
         "x" +
             fffd},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(testing::PrintToString(in));
        EXPECT_EQ(to_utf8(in), out);
        std::string in_place = in;
        to_utf8_in_place(in_place);
        EXPECT_EQ(in_place, out);
        EXPECT_TRUE(is_valid_utf8(in_place));
    }
}

}  // namespace
}  // namespace tavrok
