#include "render/render_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

namespace tavrok {
namespace {

// Always returns a document, even for bad test JSON. The failure is recorded without stopping the
// test, and the JSON null document takes its place so the caller can go on.
JsonDocument parse(const std::string& json) {
    Expected<JsonDocument, JsonError> doc = parse_json(json);
    if (!doc) ADD_FAILURE() << "test JSON does not parse: " << json;
    return doc ? std::move(*doc) : *parse_json("null");
}

// A sound manifest with `extra` members added (JSON text starting with a comma, or empty).
std::string manifest(const std::string& extra, const std::string& blocks = "[]") {
    // `blocks` comes before `extra`, so `extra` must begin with a comma to follow it. For example,
    // manifest(",\"subtitle\":\"\"") ends in "\"blocks\":[],\"subtitle\":\"\"}".
    return R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"T","blocks":)" +
           blocks + extra + "}";
}

// Renders through render_document, passing the JSON text's length in bytes as its second argument.
Expected<std::string, RenderFailure> render(const std::string& json) {
    const JsonDocument doc = parse(json);
    return render_document(doc.root(), json.size());
}

// Counts UTF-8 code points as the bytes that are not continuation bytes (top two bits 10). A
// two-byte character counts once, so a page with one such character has one more byte than it has
// code points.
std::size_t code_points(const std::string& utf8) {
    return std::count_if(utf8.begin(), utf8.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// The page's lines; the text after the last line feed is the last line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line feed ends a line, and the search resumes one byte past it.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // The rest after the last line feed is always pushed. So "a\n" gives {"a", ""}, and an empty
    // text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

// The stylesheet's exact text stands in the smallest page below; this checks the form every rule
// line must have, so that a line mistyped in both places is still caught.
TEST(DocumentStylesheet, IsALineFeedAndTwentyRuleLinesOfOneForm) {
    const std::vector<std::string> lines = lines_of(std::string(document_stylesheet));
    // The 22 lines are the empty text before the leading line feed, 20 lines each ended by a line
    // feed, and the empty text after the last one.
    ASSERT_EQ(lines.size(), 22u) << "a leading line feed, 20 rule lines, each ended by one";
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(lines.back(), "");
    // "selector { declaration; declaration; }": one space around the braces and after each ";".
    const std::regex rule(R"([^ {}][^{}]*[^ {}] \{( [a-z-]+: [^;{}]*[^ ;{}];)+ \})");
    for (std::size_t n = 1; n <= 20; ++n) {
        const std::string& line = lines[n];
        if (n == 2) {
            EXPECT_EQ(line, "@media (prefers-color-scheme: dark) {") << "opens the dark block";
        } else if (n == 4) {
            EXPECT_EQ(line, "}") << "closes the dark block";
        } else {
            const std::string body = n == 3 && line.starts_with("  ") ? line.substr(2) : line;
            EXPECT_TRUE(std::regex_match(body, rule)) << "line " << n << ": " << line;
            // Double spaces are rejected separately, because the regex's free value text would let
            // them through.
            EXPECT_EQ(body.find("  "), std::string::npos) << "line " << n << ": " << line;
        }
    }
    EXPECT_TRUE(lines[3].starts_with("  :root { ")) << "indented inside the dark block";
    EXPECT_EQ(lines[20], ".mvd-section { margin: 1.5rem 0; }");
    // The exact length and the all-ASCII check catch a changed value that still has the right
    // form.
    EXPECT_EQ(document_stylesheet.size(), 1931u);
    EXPECT_TRUE(std::all_of(document_stylesheet.begin(), document_stylesheet.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST(RenderDocument, TheSmallestPageIsExactlyThis) {
    const std::string expected =
        "<!doctype html>\n"
        "<html lang=\"tr\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"mvd\" content=\"1.0\">\n"
        "<title>T</title>\n"
        "<style>\n"
        ":root { color-scheme: light dark; --mvd-bg: #f6f7f9; --mvd-fg: #1a1d23; --mvd-muted: "
        "#5c6370; --mvd-accent: #0b5cab; --mvd-card: #fff; --mvd-border: #dfe3ea; }\n"
        "@media (prefers-color-scheme: dark) {\n"
        "  :root { --mvd-bg: #121418; --mvd-fg: #eef0f4; --mvd-muted: #9aa3b2; --mvd-accent: "
        "#5ba4ff; --mvd-card: #1c1f26; --mvd-border: #2e3440; }\n"
        "}\n"
        "body { margin: 0; font-family: system-ui, sans-serif; background: var(--mvd-bg); color: "
        "var(--mvd-fg); line-height: 1.5; }\n"
        ".mvd-wrap { max-width: 720px; margin: 0 auto; padding: 2rem 1.25rem 3rem; }\n"
        ".mvd-eyebrow { font-size: 0.75rem; text-transform: uppercase; letter-spacing: 0.06em; "
        "color: var(--mvd-muted); }\n"
        ".mvd-title { font-size: 1.75rem; margin: 0.25rem 0; }\n"
        ".mvd-sub { color: var(--mvd-muted); margin: 0 0 1.25rem; }\n"
        ".mvd-kpis { display: grid; grid-template-columns: repeat(auto-fit, minmax(120px, 1fr)); "
        "gap: 0.75rem; margin: 1rem 0; }\n"
        ".mvd-kpi { background: var(--mvd-card); border: 1px solid var(--mvd-border); "
        "border-radius: 8px; padding: 0.75rem; }\n"
        ".mvd-kpi strong { display: block; font-size: 1.25rem; color: var(--mvd-accent); }\n"
        ".mvd-kpi span { font-size: 0.8rem; color: var(--mvd-muted); }\n"
        ".mvd-callout { border-left: 4px solid var(--mvd-accent); padding: 0.75rem 1rem; "
        "background: var(--mvd-card); border-radius: 0 8px 8px 0; margin: 1rem 0; }\n"
        ".mvd-table { width: 100%; border-collapse: collapse; background: var(--mvd-card); border: "
        "1px solid var(--mvd-border); border-radius: 8px; overflow: hidden; margin: 1rem 0; }\n"
        ".mvd-table th, .mvd-table td { padding: 0.6rem 0.75rem; text-align: left; border-bottom: "
        "1px solid var(--mvd-border); }\n"
        ".mvd-table th { background: var(--mvd-bg); font-size: 0.85rem; }\n"
        ".mvd-quote { margin: 1.5rem 0; padding: 1rem; border-radius: 8px; background: "
        "var(--mvd-card); border: 1px solid var(--mvd-border); }\n"
        ".mvd-quote cite { display: block; margin-top: 0.5rem; font-size: 0.85rem; color: "
        "var(--mvd-muted); }\n"
        ".mvd-section { margin: 1.5rem 0; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<div class=\"mvd-wrap\">\n"
        "<header>\n"
        "<p class=\"mvd-eyebrow\">Movra Document \xC2\xB7 sealed</p>\n"
        "<h1 class=\"mvd-title\">T</h1>\n"
        "\n"
        "</header>\n"
        "\n"
        "</div>\n"
        "</body>\n"
        "</html>";
    const auto page = render(manifest(""));
    ASSERT_TRUE(page.has_value()) << page.error().description;
    EXPECT_EQ(*page, expected);
    EXPECT_EQ(lines_of(*page).size(), 41u);
    // Bytes exceed code points by exactly one, because the eyebrow holds the page's only two-byte
    // character.
    EXPECT_EQ(code_points(*page), 2289u);
    EXPECT_EQ(page->size(), 2290u);
    // The empty subtitle and the empty blocks each still leave their own line.
    EXPECT_NE(page->find("</h1>\n\n</header>\n\n</div>"), std::string::npos);
}

// A manifest, plus the one line of its page that must equal `text`.
struct LineCase {
    std::string manifest;  // JSON
    std::size_t line;      // counted from 1
    std::string text;
};

// gtest names a case by its manifest and line number through this, instead of dumping the struct's
// bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.manifest << " line " << c.line;
}

class RenderDocumentLine : public testing::TestWithParam<LineCase> {};

TEST_P(RenderDocumentLine, HoldsTheEscapedManifestValue) {
    const auto page = render(GetParam().manifest);
    ASSERT_TRUE(page.has_value()) << page.error().description;
    const std::vector<std::string> lines = lines_of(*page);
    ASSERT_GE(lines.size(), GetParam().line);
    EXPECT_EQ(lines[GetParam().line - 1], GetParam().text);
    // Whatever the manifest holds, the closing html tag must still be the page's last line.
    EXPECT_EQ(lines.back(), "</html>");
}

INSTANTIATE_TEST_SUITE_P(Subtitle, RenderDocumentLine,
                         testing::Values(LineCase{manifest(R"(,"subtitle":"")"), 36, ""},
                                         LineCase{manifest(R"(,"subtitle":0)"), 36, ""},
                                         LineCase{manifest(R"(,"subtitle":false)"), 36, ""},
                                         LineCase{manifest(R"(,"subtitle":null)"), 36, ""},
                                         LineCase{manifest(R"(,"subtitle":" ")"), 36,
                                                  R"(<p class="mvd-sub"> </p>)"},
                                         LineCase{manifest(R"(,"subtitle":"Q3 <draft>")"), 36,
                                                  R"(<p class="mvd-sub">Q3 &lt;draft&gt;</p>)"}));

INSTANTIATE_TEST_SUITE_P(
    Header, RenderDocumentLine,
    testing::Values(LineCase{R"({"lang":"a\"b","mode":"sealed","title":"T","blocks":[]})", 2,
                             R"(<html lang="a&quot;b">)"},
                    LineCase{R"({"lang":"tr","mode":"sealed","title":" Report & Co ","blocks":[]})",
                             7, "<title> Report &amp; Co </title>"},
                    LineCase{R"({"lang":"tr","mode":"sealed","title":" Report & Co ","blocks":[]})",
                             35, R"(<h1 class="mvd-title"> Report &amp; Co </h1>)"},
                    LineCase{R"({"lang":"tr","mode":"linked","title":"T","blocks":[]})", 34,
                             "<p class=\"mvd-eyebrow\">Movra Document \xC2\xB7 linked</p>"}));

INSTANTIATE_TEST_SUITE_P(
    Blocks, RenderDocumentLine,
    testing::Values(
        LineCase{manifest("", R"([{"type":"markdown","md":"## A\nb"}])"), 38, "<h2>A</h2>"},
        LineCase{manifest("", R"([{"type":"markdown","md":"## A\nb"}])"), 39, "<p>b</p>"},
        LineCase{manifest("", R"([{"type":"markdown","md":"## A\nb"}])"), 40, "</div>"}));

// A manifest that must fail to render, and the exact description it must report.
struct DocumentFailureCase {
    std::string manifest;  // JSON
    std::string description;
};

void PrintTo(const DocumentFailureCase& c, std::ostream* os) {
    *os << c.manifest;
}

class RenderDocumentFailure : public testing::TestWithParam<DocumentFailureCase> {};

TEST_P(RenderDocumentFailure, GivesNoPage) {
    const auto page = render(GetParam().manifest);
    // If rendering succeeds when it should not, the page itself is printed with the failure.
    ASSERT_FALSE(page.has_value()) << *page;
    EXPECT_EQ(page.error().description, GetParam().description);
}

// 5, true, an array and an object are refused as subtitles, while the Subtitle suite shows that 0,
// false and null pass as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderDocumentFailure,
    testing::Values(DocumentFailureCase{manifest(R"(,"subtitle":5)"), "subtitle metin olmalı."},
                    DocumentFailureCase{manifest(R"(,"subtitle":true)"), "subtitle metin olmalı."},
                    DocumentFailureCase{manifest(R"(,"subtitle":[])"), "subtitle metin olmalı."},
                    DocumentFailureCase{manifest(R"(,"subtitle":{})"), "subtitle metin olmalı."},
                    // The blocks render first, so their failure is the one reported.
                    DocumentFailureCase{
                        manifest(R"(,"subtitle":5)", R"([{"type":"kpis","items":[null]}])"),
                        "blocks[0].items[0]: KPI öğesi null olamaz."}));

// Blocks whose page is several pieces long: a table of `rows` rows, KPIs and a section of
// callouts, each part a few hundred bytes.
std::string long_blocks(std::size_t rows) {
    // Each row's first cell holds a JSON escape, markup, an ampersand and escaped quotation marks,
    // so every row needs escaping. The second cell is the row's index.
    std::string table = R"({"type":"table","columns":["a","b"],"rows":[)";
    for (std::size_t r = 0; r < rows; ++r) {
        if (r != 0) table += ',';
        table += R"(["<\u00e7ell> & \"x\"",)" + std::to_string(r) + "]";
    }
    table += "]}";
    std::string kpis = R"({"type":"kpis","items":[)";
    std::string callouts = R"({"type":"section","blocks":[)";
    // There are rows / 4 KPIs and rows / 4 callouts, so 40000 rows give 10000 of each. Every KPI
    // label ends in a lone surrogate escape, which the whole render must still accept.
    for (std::size_t k = 0; k < rows / 4; ++k) {
        if (k != 0) kpis += ',';
        if (k != 0) callouts += ',';
        kpis += R"({"value":)" + std::to_string(k) + R"(,"label":"l\ud800"})";
        callouts += R"({"type":"callout","text":"c)" + std::to_string(k) + R"("})";
    }
    // The kpis text is left open and is closed here. The result is an array of three blocks: the
    // table, the KPIs, and a section that holds the callouts.
    return "[" + table + "," + kpis + "]}," + callouts + "]}]";
}

// The pieces a page is handed on in.
struct Pieces {
    // A copy of each span handed to the callback, in the order received.
    std::vector<std::string> taken;
    // The output string given to render_document_into. What it holds after the call is the
    // remainder of the page.
    std::string end;
    // The result of the whole render_document_into call.
    Expected<void, RenderFailure> rendered;
};

// Renders through render_document_into, copying each span's bytes into a new string as it arrives.
Pieces render_in_pieces(const std::string& json) {
    const JsonDocument doc = parse(json);
    Pieces pieces;
    pieces.rendered = render_document_into(pieces.end, doc.root(), [&](std::span<char> page) {
        pieces.taken.emplace_back(page.data(), page.size());
    });
    return pieces;
}

TEST(RenderDocumentInto, HandsOnTheWholePageInPiecesCutBetweenParts) {
    // 40000 rows make a page that must be handed on in at least three pieces.
    const std::string json = manifest("", long_blocks(40'000));
    const auto whole = render(json);
    ASSERT_TRUE(whole.has_value());
    const Pieces pieces = render_in_pieces(json);
    ASSERT_TRUE(pieces.rendered.has_value());
    ASSERT_GE(pieces.taken.size(), 3u);
    std::string joined;
    for (const std::string& piece : pieces.taken) {
        // Every piece handed on is at least PAGE_PIECE_SIZE long. The remainder in pieces.end is
        // not held to this.
        EXPECT_GE(piece.size(), PAGE_PIECE_SIZE);
        // A piece ends where a row, an item or a block ends, never inside a text.
        const bool at_part_end = piece.ends_with("</tr>") || piece.ends_with("</span></div>") ||
                                 piece.ends_with("</div>");
        EXPECT_TRUE(at_part_end) << piece.substr(piece.size() - 40);
        joined += piece;
    }
    joined += pieces.end;
    // The pieces followed by the remainder must rebuild exactly the page that render_document
    // gives.
    EXPECT_EQ(joined, *whole);
}

TEST(RenderDocumentInto, AFailureAfterPiecesIsTheWholePagesFailure) {
    std::string blocks = long_blocks(40'000);
    // blocks.size() - 1 is the array's closing bracket, so this table becomes blocks[3], after the
    // three long blocks. Its second row is a number, not an array.
    blocks.insert(blocks.size() - 1, R"(,{"type":"table","rows":[[1],2]})");
    const std::string json = manifest("", blocks);
    const auto whole = render(json);
    ASSERT_FALSE(whole.has_value());
    const Pieces pieces = render_in_pieces(json);
    // Pieces have already gone out before the bad table is reached, yet the result is still the
    // failure, with the same description and path as the whole render.
    EXPECT_FALSE(pieces.taken.empty());
    ASSERT_FALSE(pieces.rendered.has_value());
    EXPECT_EQ(pieces.rendered.error().description, whole.error().description);
    EXPECT_EQ(pieces.rendered.error().description, "blocks[3].rows[1]: Tablo satırı dizi olmalı.");
    EXPECT_EQ(pieces.rendered.error().path, "blocks[3].rows[1]");
}

}  // namespace
}  // namespace tavrok
