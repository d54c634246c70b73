#include "render/escape_html.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace tavrok {
namespace {

struct EscapeCase {
    std::string input;
    std::string expected;
};

class EscapeHtml : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeHtml, ReplacesTheFourSpecialCharactersOnly) {
    EXPECT_EQ(escape_html(GetParam().input), GetParam().expected);
    std::string out = "kept|";
    append_escaped_html(out, GetParam().input);
    EXPECT_EQ(out, "kept|" + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeHtml,
    testing::Values(EscapeCase{"&<>\"'", "&amp;&lt;&gt;&quot;'"}, EscapeCase{"&amp;", "&amp;amp;"},
                    EscapeCase{"", ""}, EscapeCase{"plain text", "plain text"},
                    EscapeCase{"a<b>c\"d\"&&", "a&lt;b&gt;c&quot;d&quot;&amp;&amp;"},
                    // Other characters, a lone surrogate's bytes and a NUL stay as they are.
                    EscapeCase{"\xC3\xA7<\xED\xA0\x80>", "\xC3\xA7&lt;\xED\xA0\x80&gt;"},
                    EscapeCase{std::string("a\0<", 3), std::string("a\0&lt;", 6)}));

// Long texts are scanned several bytes at a time: a special character at any offset, and bytes
// that differ from a special one only in a bit, must be handled wherever they stand.
TEST(EscapeHtmlLong, FindsEachSpecialCharacterAtEveryOffset) {
    const std::pair<char, std::string> references[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
    for (const auto& [special, expected] : references) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text(40, 'x');
            text[at] = special;
            text[39 - at] = static_cast<char>(special ^ 1);  // a near miss
            std::string escaped = escape_html(text);
            const std::size_t found = escaped.find(expected);
            ASSERT_EQ(found, at) << special << " at " << at;
            EXPECT_EQ(escaped.size(), 39 + expected.size()) << special << " at " << at;
        }
    }
}

// The scan against a plain byte-by-byte escape, on random texts made of the special characters,
// bytes one bit away from them and ordinary text, of every length up to a few scan steps.
TEST(EscapeHtmlLong, AgreesWithAByteByByteEscapeOnRandomTexts) {
    const std::string alphabet = std::string("&<>\"'#=?\x26\xA6\xA2\xBC\xBE\x3C\x3E", 15) +
                                 "abc \xC3\xA7" + std::string(1, '\0');
    std::mt19937 random(13);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 70, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        std::string expected;
        for (const char c : text) {
            switch (c) {
                case '&':
                    expected += "&amp;";
                    break;
                case '<':
                    expected += "&lt;";
                    break;
                case '>':
                    expected += "&gt;";
                    break;
                case '"':
                    expected += "&quot;";
                    break;
                default:
                    expected += c;
            }
        }
        ASSERT_EQ(escape_html(text), expected) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace tavrok
