/*
 * Checks render_markdown's exact output for fixed inputs, grouped by what they exercise: line
 * splitting and trimming, level-two and level-three headings, star emphasis, spans cut at line
 * terminators, and syntax left as text. A last test checks append_markdown writing after existing
 * output. Each nonblank line becomes one element, elements are joined by a line feed with none
 * after the last, and all text is HTML-escaped.
 */
#include "render/render_markdown.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrok {
namespace {

#define LS "\xE2\x80\xA8"  // U+2028 LINE SEPARATOR
#define PS "\xE2\x80\xA9"  // U+2029 PARAGRAPH SEPARATOR

struct MarkdownCase {
    std::string input;
    std::string expected;
};

// Prints only the input, quoted and escaped by gtest, so control bytes in a case's name stay
// readable.
void PrintTo(const MarkdownCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.input);
}

class RenderMarkdown : public testing::TestWithParam<MarkdownCase> {};

TEST_P(RenderMarkdown, GivesTheExpectedElements) {
    EXPECT_EQ(render_markdown(GetParam().input), GetParam().expected);
}

// Blank and whitespace-only lines vanish. A line's leading and trailing blanks are trimmed, but
// inner runs are kept. A carriage return before a line feed goes with it, and U+2028 does not end
// a paragraph.
INSTANTIATE_TEST_SUITE_P(
    Lines, RenderMarkdown,
    testing::Values(MarkdownCase{"", ""}, MarkdownCase{" \n\t\n  \r\n", ""},
                    MarkdownCase{"a\r\nb\r\n", "<p>a</p>\n<p>b</p>"},
                    MarkdownCase{"a\n\n\nb", "<p>a</p>\n<p>b</p>"}, MarkdownCase{"a\n", "<p>a</p>"},
                    MarkdownCase{"  lead  and trail  ", "<p>lead  and trail</p>"},
                    // No-break and ideographic spaces are trimmed like spaces.
                    MarkdownCase{"\xC2\xA0x\xE3\x80\x80", "<p>x</p>"},
                    MarkdownCase{"a" LS "b", "<p>a" LS "b</p>"}));

// A heading needs exactly "##" or "###" followed by a space, checked after leading blanks are
// trimmed. Only that one space is removed, so "##   x" keeps two spaces. Hashes with no text fall
// back to a paragraph. Heading text is escaped but not scanned for emphasis.
INSTANTIATE_TEST_SUITE_P(
    Headings, RenderMarkdown,
    testing::Values(MarkdownCase{"## Title", "<h2>Title</h2>"},
                    MarkdownCase{"### Sub", "<h3>Sub</h3>"}, MarkdownCase{"##   x", "<h2>  x</h2>"},
                    MarkdownCase{"## ", "<p>##</p>"}, MarkdownCase{"### ", "<p>###</p>"},
                    MarkdownCase{"##x", "<p>##x</p>"}, MarkdownCase{"# x", "<p># x</p>"},
                    MarkdownCase{"#### x", "<p>#### x</p>"}, MarkdownCase{"##\tx", "<p>##\tx</p>"},
                    MarkdownCase{"\t## x", "<h2>x</h2>"}, MarkdownCase{"## \tx", "<h2>\tx</h2>"},
                    MarkdownCase{"## **b**", "<h2>**b**</h2>"},
                    MarkdownCase{"### a<b & *c*", "<h3>a&lt;b &amp; *c*</h3>"},
                    MarkdownCase{"## A\nb", "<h2>A</h2>\n<p>b</p>"}));

// A single star opens and closes emphasis anywhere, even beside spaces or inside words, and a
// double star does the same for strong. An opener with no closer on its line stays literal, and a
// backslash does not escape a star.
INSTANTIATE_TEST_SUITE_P(
    Emphasis, RenderMarkdown,
    testing::Values(MarkdownCase{"**a** and *b*", "<p><strong>a</strong> and <em>b</em></p>"},
                    MarkdownCase{"2*3*4", "<p>2<em>3</em>4</p>"},
                    MarkdownCase{"* item", "<p>* item</p>"},
                    MarkdownCase{"* a * b", "<p><em> a </em> b</p>"},
                    MarkdownCase{"a * b * c", "<p>a <em> b </em> c</p>"},
                    MarkdownCase{"**", "<p>**</p>"}, MarkdownCase{"***", "<p><em>*</em></p>"},
                    MarkdownCase{"****", "<p><em>*</em>*</p>"},
                    MarkdownCase{"***x***", "<p><strong><em>x</strong></em></p>"},
                    MarkdownCase{"**a*b**", "<p><strong>a*b</strong></p>"},
                    MarkdownCase{"*a**b*", "<p><em>a</em><em>b</em></p>"},
                    MarkdownCase{"**a** **b**", "<p><strong>a</strong> <strong>b</strong></p>"},
                    MarkdownCase{"x **y", "<p>x **y</p>"},
                    MarkdownCase{"**a**b**", "<p><strong>a</strong>b**</p>"},
                    MarkdownCase{"**<i>**", "<p><strong>&lt;i&gt;</strong></p>"},
                    MarkdownCase{"*a & b*", "<p><em>a &amp; b</em></p>"},
                    MarkdownCase{"*\xC3\xA7*", "<p><em>\xC3\xA7</em></p>"},
                    MarkdownCase{"\\*x\\*", "<p>\\<em>x\\</em></p>"}));

// Spans never cross a carriage return, U+2028 or U+2029, but may open again after one.
INSTANTIATE_TEST_SUITE_P(
    Terminators, RenderMarkdown,
    testing::Values(MarkdownCase{"**a\rb**", "<p>**a\rb**</p>"},
                    MarkdownCase{"*a" LS "b*", "<p>*a" LS "b*</p>"},
                    MarkdownCase{"*a" PS "b*", "<p>*a" PS "b*</p>"},
                    MarkdownCase{"**a\r**b**", "<p>**a\r<strong>b</strong></p>"},
                    MarkdownCase{"*a" LS "*b*", "<p>*a" LS "<em>b</em></p>"},
                    MarkdownCase{"*a* " PS " *b*", "<p><em>a</em> " PS " <em>b</em></p>"},
                    MarkdownCase{"*\r*", "<p>*\r*</p>"}));

// Lists, links, block quotes, code, underscores, rules and raw HTML are not parsed. They come out
// as paragraph text with <, > and & escaped.
INSTANTIATE_TEST_SUITE_P(NotInTheSubset, RenderMarkdown,
                         testing::Values(MarkdownCase{"- item", "<p>- item</p>"},
                                         MarkdownCase{"[a](b)", "<p>[a](b)</p>"},
                                         MarkdownCase{"> q", "<p>&gt; q</p>"},
                                         MarkdownCase{"`code` _u_ ---", "<p>`code` _u_ ---</p>"},
                                         MarkdownCase{"<b>x</b>", "<p>&lt;b&gt;x&lt;/b&gt;</p>"}));

// The markdown is appended after the string's existing content, with no separator before the first
// element.
TEST(RenderMarkdownAppend, AppendsToWhatIsThere) {
    std::string out = "<section>";
    append_markdown(out, "## A\n*b*");
    EXPECT_EQ(out, "<section><h2>A</h2>\n<p><em>b</em></p>");
}

}  // namespace
}  // namespace tavrok
