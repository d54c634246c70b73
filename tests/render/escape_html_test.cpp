#include "render/escape_html.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tavrok
