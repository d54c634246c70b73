#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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

// A plain reading of the definition, one character at a time: its lead byte gives its length,
// the continuation bytes its value, which must need that length and be a scalar value.
bool plainly_valid(const std::string& text) {
    constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t value = lead;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                length = 2;
                value = lead & 0x1F;
            } else if ((lead & 0xF0) == 0xE0) {
                length = 3;
                value = lead & 0x0F;
            } else if ((lead & 0xF8) == 0xF0) {
                length = 4;
                value = lead & 0x07;
            } else {
                return false;
            }
            if (i + length > text.size()) return false;
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) return false;
                value = (value << 6) | (next & 0x3F);
            }
            if (value < SMALLEST[length] || value > 0x10FFFF ||
                (value >= 0xD800 && value <= 0xDFFF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The check passes blocks of ASCII and two-byte characters at once: on random texts, mostly of
// such characters with longer ones and malformed pieces among them, it agrees with the plain
// reading.
TEST(IsValidUtf8, AgreesWithAPlainReadingOnRandomTexts) {
    const std::vector<std::string> good = {"a",
                                           "z ",
                                           "\xc3\xa7",
                                           "\xc4\xb1",
                                           "\xdf\xbf",
                                           "\xc2\x80",
                                           "\xc5\x9f",
                                           "\xe2\x82\xac",
                                           "\xef\xbf\xbf",
                                           "\xf0\x9f\x98\x80",
                                           "\xf4\x8f\xbf\xbf"};
    const std::vector<std::string> bad = {"\xc0\xaf",
                                          "\xc1\xbf",
                                          "\x80",
                                          "\xbf",
                                          "\xc3",
                                          "\xed\xa0\x80",
                                          "\xe0\x80\x80",
                                          "\xf4\x90\x80\x80",
                                          "\xff",
                                          "\xe2\x82",
                                          "\xf5\x80\x80\x80",
                                          "\xc3\xc3"};
    std::mt19937 random(11);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const bool spoil = random() % 2 == 0;
        for (std::size_t n = random() % 80; n > 0; --n) {
            // Mostly ASCII and two-byte characters, as in most documents.
            const std::size_t pick = random() % 8 == 0 ? random() % good.size() : random() % 7;
            text += good[pick];
            if (spoil && random() % 40 == 0) text += bad[random() % bad.size()];
        }
        ASSERT_EQ(is_valid_utf8(text), plainly_valid(text)) << testing::PrintToString(text);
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
        // From an offset, what comes before it is left as it is (a surrogate at its end), and
        // nothing past the end is read (the prefix is long enough to put the text on the heap,
        // where the sanitizer build sees every byte).
        const std::string before = std::string(40, 'a') + "\xed\xa0\xbd";
        std::string after = before + in;
        to_utf8_in_place(after, before.size());
        EXPECT_EQ(after, before + out);
    }
}

}  // namespace
}  // namespace tavrok
