// Hostile documents through the real pipeline, checked by the page check; and the page check
// itself, shown to catch each kind of fault on a page that was tampered with.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "format/text_file.h"
#include "fuzz/page_check.h"
#include "pipeline/process_document.h"
#include "render/render_markdown.h"

namespace tavrok {
namespace {

// TAVROK_SOURCE_DIR is a build-time definition, and the example and hostile documents are found
// under it.
const std::filesystem::path SOURCE_DIR = TAVROK_SOURCE_DIR;

// The manifest and page that the viewer would show for the file.
RenderedDocument rendered(const std::filesystem::path& path) {
    // A file that cannot be read is processed as empty text, after the failure is recorded.
    auto text = read_utf8_file(path.string());
    EXPECT_TRUE(text.has_value()) << path;
    DocumentOutcome outcome = process_document(text.has_value() ? std::move(*text) : "");
    EXPECT_TRUE(std::holds_alternative<RenderedDocument>(outcome)) << path;
    // A document that does not render gives an empty RenderedDocument, and callers take its empty
    // html as "no page".
    if (auto* page = std::get_if<RenderedDocument>(&outcome)) return std::move(*page);
    return {};
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    // Sorted so the files are checked and reported in the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(HostileDocuments, EveryOneRendersToASoundPage) {
    const auto files = files_in(SOURCE_DIR / "tests/security/hostile");
    // At least seven hostile files must be found, so an empty or misplaced directory fails the
    // test.
    ASSERT_GE(files.size(), 7u);
    for (const auto& file : files) {
        const RenderedDocument page = rendered(file);
        // A file that did not render has already been reported by rendered().
        if (page.html.empty()) continue;
        EXPECT_EQ(find_page_fault(page.manifest.root(), page.html), std::nullopt) << file;
        // Beyond passing the page check, the html must hold none of these tag openings anywhere.
        for (const char* raw : {"<script", "<img", "<iframe", "<form", "<meta http-equiv", "<base",
                                "<svg", "<object", "<link", "<a "}) {
            EXPECT_EQ(page.html.find(raw), std::string::npos) << file << " holds " << raw;
        }
    }
}

TEST(HostileDocuments, AMegabyteTitleRendersToASoundPage) {
    // Markup, an ampersand, a quotation mark and a right-to-left override, as JSON source.
    const std::string unit = R"(<script>alert(1)<\/script>&\"\u202e)";
    std::string title;
    while (title.size() < (1u << 20)) title += unit;
    // The title is the manifest's last member, placed after blocks.
    DocumentOutcome outcome = process_document(
        R"(<script type="application/json" id="mvd-content">{"schema":"movra/mvd/1.0",)"
        R"("lang":"tr","mode":"sealed","blocks":[],"title":")" +
        title + "\"}</script>");
    ASSERT_TRUE(std::holds_alternative<RenderedDocument>(outcome));
    const auto& page = std::get<RenderedDocument>(outcome);
    EXPECT_EQ(find_page_fault(page.manifest.root(), page.html), std::nullopt);
    // The title is written into both <title> and the heading with its markup escaped, so the page
    // must exceed twice the title's source length.
    EXPECT_GT(page.html.size(), 2 * title.size());
}

TEST(HostileDocuments, TheExamplesRenderToSoundPages) {
    // Only examples that render are checked, and refused examples are passed over.
    for (const auto& file : files_in(SOURCE_DIR / "examples")) {
        auto text = read_utf8_file(file.string());
        ASSERT_TRUE(text.has_value()) << file;
        DocumentOutcome outcome = process_document(std::move(*text));
        if (auto* page = std::get_if<RenderedDocument>(&outcome)) {
            EXPECT_EQ(find_page_fault(page->manifest.root(), page->html), std::nullopt) << file;
        }
    }
}

// Replaces only the first occurrence. A missing `from` fails the test and leaves the text
// unchanged, so a tampering whose target is absent is reported by name.
std::string replace_first(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// One tampering: `what` names it in failure messages, and the first `from` in the page is replaced
// by `to`.
struct Tampering {
    const char* what;
    std::string_view from;
    std::string_view to;
};

// Each way a page can go wrong, applied to a sound page of the quarterly report example.
const Tampering TAMPERINGS[] = {
    {"a script element", "<body>", "<body><script>alert(1)</script>"},
    {"an element the renderer never writes", "<header>", "<header><img src=\"x\">"},
    {"a tone broken out of its class", "mvd-callout--", "mvd-callout--x\" onclick=\"alert(1)"},
    {"an extra attribute on a fixed element", "<h1 class=\"mvd-title\">",
     "<h1 class=\"mvd-title\" style=\"x\">"},
    {"a class the renderer never writes", "<div class=\"mvd-wrap\">", "<div class=\"wrap\">"},
    {"an unescaped ampersand in text", "Movra Document", "Movra & Document"},
    {"an unescaped quotation mark in text", "Movra Document", "Movra \"Document"},
    {"an unescaped greater-than sign in text", "Movra Document", "Movra > Document"},
    {"a less-than sign inside an attribute value", "<div class=\"mvd-kpis\">",
     "<div class=\"mvd-kpis<\">"},
    {"an unterminated attribute value", "<div class=\"mvd-wrap\">", "<div class=\"mvd-wrap>"},
    {"an attribute on a closing tag", "</header>", "</header onclick=\"x\">"},
    {"a changed lang attribute", "<html lang=\"tr\">", "<html lang=\"en\">"},
    {"a lost subtitle", "<p class=\"mvd-sub\">Ege Bölge Müdürlüğü", "<p class=\"mvd-sub\">"},
    {"a lost manifest text", "Yönetici özeti", "Yönetici"},
    {"an uppercase element", "<header>", "<HEADER>"},
    {"a single-quoted attribute", "<div class=\"mvd-wrap\">", "<div class='mvd-wrap'>"},
    {"markup in the stylesheet", "</style>", "</style><style></style><style><b></style>"},
    {"a title that is not the manifest's", "<title>", "<title>x"},
    {"a missing doctype", "<!doctype html>\n", ""},
};

TEST(PageCheck, FindsEveryKindOfTampering) {
    const RenderedDocument page = rendered(SOURCE_DIR / "examples/rapor.mvd");
    ASSERT_FALSE(page.html.empty());
    // The untouched page must pass first, so each fault found below comes from its own tampering.
    ASSERT_EQ(find_page_fault(page.manifest.root(), page.html), std::nullopt);
    for (const Tampering& t : TAMPERINGS) {
        const std::string tampered = replace_first(page.html, t.from, t.to);
        EXPECT_NE(find_page_fault(page.manifest.root(), tampered), std::nullopt) << t.what;
    }
}

// A markdown source, an HTML fragment offered as its rendering, and whether the check must accept
// that pair.
struct MarkdownCase {
    const char* md;
    const char* html;
    bool sound;
};

// The unsound fragments add elements, emphasis or attributes the source lacks, change a line's
// text or element, drop a line, leave markup unescaped, or leave an element unclosed.
const MarkdownCase MARKDOWN_CASES[] = {
    {"## A\nb **c** *d*", "<h2>A</h2>\n<p>b <strong>c</strong> <em>d</em></p>", true},
    {"***x***", "<p><strong><em>x</strong></em></p>", true},
    {"<b>&\"", "<p>&lt;b&gt;&amp;&quot;</p>", true},
    {"", "", true},
    {"a", "<p>a</p><script></script>", false},
    {"## x", "<h2><em>x</em></h2>", false},
    {"a\nb", "<p>a</p>\n<p>c</p>", false},
    {"a\nb", "<p>a</p>\n<h2>b</h2>", false},
    {"a\nb", "<p>a</p>", false},
    {"x", "<p class=\"y\">x</p>", false},
    {"<b>", "<p><b></p>", false},
    {"a", "<p>a", false},
};

TEST(PageCheck, JudgesMarkdownFragments) {
    for (const MarkdownCase& c : MARKDOWN_CASES) {
        EXPECT_EQ(find_markdown_fault(c.md, c.html) == std::nullopt, c.sound)
            << c.md << " | " << c.html;
        // A fragment the check accepts must also be exactly what render_markdown writes, which
        // keeps the sound rows tied to the renderer.
        if (c.sound) {
            EXPECT_EQ(render_markdown(c.md), c.html) << c.md;
        }
    }
}

}  // namespace
}  // namespace tavrok
