/*
 * Checks render_block and render_blocks against exact HTML fragments. Each parameterised suite
 * feeds one block type JSON whose members are missing, null, of the wrong type or hostile, and
 * states the fragment expected, showing which values are shown, defaulted, dropped or turned into
 * text. A second suite checks that render_blocks reports the path and message of the first value
 * that cannot render. The depth tests nest sections up to MAX_SECTION_DEPTH and beyond it, so the
 * limit is shown to hold without the rendering failing in some other way.
 */
#include "render/render_block.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrok {
namespace {

// Parses test JSON and records a failure when the text is not valid JSON.
JsonDocument parse(const std::string& json) {
    Expected<JsonDocument, JsonError> doc = parse_json(json);
    if (!doc) ADD_FAILURE() << "test JSON does not parse: " << json;
    // On a parse failure the test still gets a document, the JSON null, so it goes on and reports
    // its own expectations too.
    return doc ? std::move(*doc) : *parse_json("null");
}

struct BlockCase {
    std::string block;  // JSON
    std::string expected;
};

// Lets gtest print a failing case as its JSON rather than as raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.block;
}

class RenderBlock : public testing::TestWithParam<BlockCase> {};

// A block that renders must give exactly the expected fragment; the error description is shown if
// it does not render.
TEST_P(RenderBlock, GivesTheTemplateFilledByTheMemberRules) {
    const JsonDocument doc = parse(GetParam().block);
    const auto fragment = render_block(doc.root());
    ASSERT_TRUE(fragment.has_value()) << fragment.error().description;
    EXPECT_EQ(*fragment, GetParam().expected);
}

// Without md or with md null, nothing is written. Other non-strings become text the way a script
// value is printed: 5 as "5", ["a","b"] as "a,b", false as "false". Members of other block types
// are ignored.
INSTANTIATE_TEST_SUITE_P(
    Markdown, RenderBlock,
    testing::Values(BlockCase{R"({"type":"markdown"})", ""},
                    BlockCase{R"({"type":"markdown","md":null})", ""},
                    BlockCase{R"({"type":"markdown","md":5})", "<p>5</p>"},
                    BlockCase{R"({"type":"markdown","md":["a","b"]})", "<p>a,b</p>"},
                    BlockCase{R"({"type":"markdown","md":false})", "<p>false</p>"},
                    BlockCase{R"({"type":"markdown","md":"## A\n*b*"})",
                              "<h2>A</h2>\n<p><em>b</em></p>"},
                    // A member of another type is ignored.
                    BlockCase{R"({"type":"markdown","text":"x","tone":"y"})", ""}));

// tone falls back to "info" only when it is absent or null; an empty string is kept as it is. tone
// and text are HTML-escaped, and a blank in tone stays, so "warn big" ends up as two class names.
INSTANTIATE_TEST_SUITE_P(
    Callout, RenderBlock,
    testing::Values(BlockCase{R"({"type":"callout"})",
                              R"(<div class="mvd-callout mvd-callout--info"></div>)"},
                    BlockCase{R"({"type":"callout","tone":null})",
                              R"(<div class="mvd-callout mvd-callout--info"></div>)"},
                    BlockCase{R"({"type":"callout","tone":"","text":"x"})",
                              R"(<div class="mvd-callout mvd-callout--">x</div>)"},
                    BlockCase{R"({"type":"callout","tone":7,"text":false})",
                              R"(<div class="mvd-callout mvd-callout--7">false</div>)"},
                    BlockCase{R"({"type":"callout","tone":"a\"b","text":"<x>"})",
                              R"(<div class="mvd-callout mvd-callout--a&quot;b">&lt;x&gt;</div>)"},
                    BlockCase{R"({"type":"callout","tone":"warn big","text":0})",
                              R"(<div class="mvd-callout mvd-callout--warn big">0</div>)"}));

// items that are not an array give an empty container. A delta is written when it is truthy: the
// string "0" and [] are shown, while the number 0 and false are left out. Items that are not
// objects still give an empty card each.
INSTANTIATE_TEST_SUITE_P(
    Kpis, RenderBlock,
    testing::Values(
        BlockCase{R"({"type":"kpis"})", R"(<div class="mvd-kpis"></div>)"},
        BlockCase{R"({"type":"kpis","items":{"value":1}})", R"(<div class="mvd-kpis"></div>)"},
        BlockCase{
            R"({"type":"kpis","items":[{"value":12,"label":"Sales","delta":"+3"}]})",
            R"(<div class="mvd-kpis"><div class="mvd-kpi"><strong>12</strong><span>Sales<span class="mvd-kpi-delta">+3</span></span></div></div>)"},
        BlockCase{
            R"({"type":"kpis","items":[{"value":0,"label":"L","delta":0}]})",
            R"(<div class="mvd-kpis"><div class="mvd-kpi"><strong>0</strong><span>L</span></div></div>)"},
        BlockCase{
            R"({"type":"kpis","items":[{"delta":"0"},{"delta":[]},{"delta":false}]})",
            R"(<div class="mvd-kpis"><div class="mvd-kpi"><strong></strong><span><span class="mvd-kpi-delta">0</span></span></div>)"
            R"(<div class="mvd-kpi"><strong></strong><span><span class="mvd-kpi-delta"></span></span></div>)"
            R"(<div class="mvd-kpi"><strong></strong><span></span></div></div>)"},
        BlockCase{
            R"({"type":"kpis","items":["t",3,[1]]})",
            R"(<div class="mvd-kpis"><div class="mvd-kpi"><strong></strong><span></span></div>)"
            R"(<div class="mvd-kpi"><strong></strong><span></span></div>)"
            R"(<div class="mvd-kpi"><strong></strong><span></span></div></div>)"}));

// A title is written only when truthy: 0 is dropped, while [] gives an empty h2. Columns or rows
// that are not arrays give empty parts. Cells are printed as script values: [1,2] as "1,2", an
// object as "[object Object]", -0 as "0", 1e21 as "1e+21", null as "null". A row may hold more
// cells than there are columns.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderBlock,
    testing::Values(
        BlockCase{R"({"type":"table"})",
                  R"(<table class="mvd-table"><thead><tr></tr></thead><tbody></tbody></table>)"},
        BlockCase{R"({"type":"table","title":0,"columns":"A","rows":{}})",
                  R"(<table class="mvd-table"><thead><tr></tr></thead><tbody></tbody></table>)"},
        BlockCase{
            R"({"type":"table","title":[]})",
            R"(<h2></h2><table class="mvd-table"><thead><tr></tr></thead><tbody></tbody></table>)"},
        BlockCase{
            R"({"type":"table","title":"T&","columns":["A","B"],"rows":[[1,null,true],[]]})",
            R"(<h2>T&amp;</h2><table class="mvd-table"><thead><tr><th>A</th><th>B</th></tr></thead>)"
            R"(<tbody><tr><td>1</td><td>null</td><td>true</td></tr><tr></tr></tbody></table>)"},
        BlockCase{
            R"({"type":"table","rows":[[[1,2],{"a":1},"<td>",-0,1e21]]})",
            R"(<table class="mvd-table"><thead><tr></tr></thead><tbody><tr><td>1,2</td>)"
            R"(<td>[object Object]</td><td>&lt;td&gt;</td><td>0</td><td>1e+21</td></tr></tbody></table>)"}));

// cite is written only when truthy, so both "" and 0 leave it out.
INSTANTIATE_TEST_SUITE_P(
    Quote, RenderBlock,
    testing::Values(BlockCase{R"({"type":"quote"})",
                              R"(<blockquote class="mvd-quote"></blockquote>)"},
                    BlockCase{R"({"type":"quote","text":"q","cite":""})",
                              R"(<blockquote class="mvd-quote">q</blockquote>)"},
                    BlockCase{R"({"type":"quote","text":"q","cite":0})",
                              R"(<blockquote class="mvd-quote">q</blockquote>)"},
                    BlockCase{R"({"type":"quote","text":"q","cite":"who"})",
                              R"(<blockquote class="mvd-quote">q<cite>who</cite></blockquote>)"}));

// Children are joined with line feeds, but no line feed follows the title; an empty markdown child
// still takes its place, which gives "<h2>S</h2>" and a line feed before the callout. Each child
// that is not an object is marked [undefined]. A type that is not a string is printed as text, so
// ["markdown"] is marked, not rendered. blocks given as an object renders no children.
INSTANTIATE_TEST_SUITE_P(
    Section, RenderBlock,
    testing::Values(
        BlockCase{R"({"type":"section"})", R"(<section class="mvd-section"></section>)"},
        BlockCase{
            R"({"type":"section","title":"S","blocks":[{"type":"markdown","md":""},{"type":"callout","text":"c"}]})",
            "<section class=\"mvd-section\"><h2>S</h2>\n"
            "<div class=\"mvd-callout mvd-callout--info\">c</div></section>"},
        BlockCase{
            R"({"type":"section","blocks":[5,"s",[],{}]})",
            "<section class=\"mvd-section\"><p class=\"mvd-unknown\">[undefined]</p>\n"
            "<p class=\"mvd-unknown\">[undefined]</p>\n<p class=\"mvd-unknown\">[undefined]</p>\n"
            "<p class=\"mvd-unknown\">[undefined]</p></section>"},
        BlockCase{R"({"type":"section","blocks":[{"type":5},{"type":null},{"type":["markdown"]}]})",
                  "<section class=\"mvd-section\"><p class=\"mvd-unknown\">[5]</p>\n"
                  "<p class=\"mvd-unknown\">[null]</p>\n<p "
                  "class=\"mvd-unknown\">[markdown]</p></section>"},
        BlockCase{R"({"type":"section","blocks":{"type":"quote"}})",
                  R"(<section class="mvd-section"></section>)"},
        BlockCase{
            R"({"type":"section","title":"A","blocks":[{"type":"section","title":"B"}]})",
            R"(<section class="mvd-section"><h2>A</h2><section class="mvd-section"><h2>B</h2></section></section>)"}));

// Types match exactly, with no change of case and no trimming; an unknown type is escaped inside
// its marker, and the block's other members are not looked at.
INSTANTIATE_TEST_SUITE_P(
    Marker, RenderBlock,
    testing::Values(
        BlockCase{R"({"type":"Markdown"})", R"(<p class="mvd-unknown">[Markdown]</p>)"},
        BlockCase{R"({"type":" markdown"})", R"(<p class="mvd-unknown">[ markdown]</p>)"},
        BlockCase{R"({"type":"<x>"})", R"(<p class="mvd-unknown">[&lt;x&gt;]</p>)"},
        BlockCase{R"({"type":"chart","md":"x"})", R"(<p class="mvd-unknown">[chart]</p>)"},
        // The last of a repeated member is the one read.
        BlockCase{R"({"type":"quote","type":"x"})", R"(<p class="mvd-unknown">[x]</p>)"}));

struct FailureCase {
    std::string manifest;  // JSON
    std::string description;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.manifest;
}

// render_blocks must stop with no fragment, and its error must give the JSON path of the failing
// value followed by the message.
class RenderBlocksFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RenderBlocksFailure, StopsAtTheFirstValueThatCannotRender) {
    const JsonDocument doc = parse(GetParam().manifest);
    const auto blocks = render_blocks(doc.root());
    ASSERT_FALSE(blocks.has_value()) << *blocks;
    EXPECT_EQ(blocks.error().description, GetParam().description);
}

// Only values that cannot be shown at all fail here: a column header that is not a string (null
// included), a row that is not an array, a null KPI item or a null block. An empty item {} is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBlocksFailure,
    testing::Values(
        FailureCase{R"({"blocks":[{"type":"table","columns":["A",2]}]})",
                    "blocks[0].columns[1]: Tablo sütun başlığı metin olmalı."},
        FailureCase{R"({"blocks":[{"type":"table","columns":[null]}]})",
                    "blocks[0].columns[0]: Tablo sütun başlığı metin olmalı."},
        FailureCase{R"({"blocks":[{"type":"quote"},{"type":"table","rows":[[1],"abc"]}]})",
                    "blocks[1].rows[1]: Tablo satırı dizi olmalı."},
        FailureCase{R"({"blocks":[{"type":"kpis","items":[{},null]}]})",
                    "blocks[0].items[1]: KPI öğesi null olamaz."},
        FailureCase{
            R"({"blocks":[{"type":"section","blocks":[{"type":"section","blocks":[1,null]}]}]})",
            "blocks[0].blocks[0].blocks[1]: Blok null olamaz."},
        // Columns are read before rows, and blocks in order, so the first of these is reported.
        FailureCase{R"({"blocks":[{"type":"table","rows":["x"],"columns":[1]}]})",
                    "blocks[0].columns[0]: Tablo sütun başlığı metin olmalı."},
        FailureCase{
            R"({"blocks":[{"type":"section","blocks":[null]},{"type":"kpis","items":[null]}]})",
            "blocks[0].blocks[0]: Blok null olamaz."}));

// A null passed directly to render_block has no path, so its error is prefixed "blok".
TEST(RenderBlock, NullAloneFails) {
    const JsonDocument doc = parse("null");
    const auto fragment = render_block(doc.root());
    ASSERT_FALSE(fragment.has_value());
    EXPECT_EQ(fragment.error().description, "blok: Blok null olamaz.");
}

// The first markdown block renders as "", so the joined result starts with a line feed; an empty
// blocks array gives "".
TEST(RenderBlocks, JoinsFragmentsWithLineFeeds) {
    const JsonDocument doc = parse(
        R"({"blocks":[{"type":"markdown"},{"type":"quote","text":"q"},{"type":"markdown","md":"a"}]})");
    const auto blocks = render_blocks(doc.root());
    ASSERT_TRUE(blocks.has_value()) << blocks.error().description;
    EXPECT_EQ(*blocks, "\n<blockquote class=\"mvd-quote\">q</blockquote>\n<p>a</p>");

    const JsonDocument empty = parse(R"({"blocks":[]})");
    EXPECT_EQ(render_blocks(empty.root()).value(), "");
}

// `depth` sections, each holding the next; the innermost holds a quote.
std::string nested_sections(std::size_t depth) {
    // nested_sections(1) gives
    // {"blocks":[{"type":"section","blocks":[{"type":"quote","text":"in"}]}]}.
    std::string json = R"({"blocks":[)";
    for (std::size_t i = 0; i < depth; ++i) json += R"({"type":"section","blocks":[)";
    json += R"({"type":"quote","text":"in"})";
    for (std::size_t i = 0; i < depth; ++i) json += "]}";
    json += "]}";
    return json;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Searching again from at + 1 also counts overlapping matches.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(RenderBlocksDepth, SectionsRenderDownToTheBound) {
    // Nesting of exactly MAX_SECTION_DEPTH still renders, with each section both opened and closed
    // and the quote at the bottom.
    for (std::size_t depth : {std::size_t{256}, MAX_SECTION_DEPTH}) {
        const JsonDocument doc = parse(nested_sections(depth));
        const auto blocks = render_blocks(doc.root());
        ASSERT_TRUE(blocks.has_value()) << depth << ": " << blocks.error().description;
        EXPECT_EQ(count_of(*blocks, "<section class=\"mvd-section\">"), depth);
        EXPECT_EQ(count_of(*blocks, "</section>"), depth);
        EXPECT_NE(blocks->find("<blockquote class=\"mvd-quote\">in</blockquote>"),
                  std::string::npos);
    }
}

TEST(RenderBlocksDepth, DeeperSectionsFailWithoutCrashing) {
    // One level past the bound fails as much as 100000 levels do, and the error names the
    // outermost block, blocks[0], not the deep path where the limit was crossed.
    for (std::size_t depth : {MAX_SECTION_DEPTH + 1, std::size_t{100000}}) {
        const JsonDocument doc = parse(nested_sections(depth));
        const auto blocks = render_blocks(doc.root());
        ASSERT_FALSE(blocks.has_value()) << depth;
        EXPECT_EQ(blocks.error().description,
                  "blocks[0]: Bölümler en fazla 1000 düzey iç içe olabilir.");
    }
}

}  // namespace
}  // namespace tavrok
