// The host's reading style sheet on rendered documents in a real WebKitGTK web view, on screen
// and on paper: long words wrap instead of running out of their boxes or off the page, a KPI value
// stays in its card, and no printed page ends in a heading whose text is on the next page.
//
// Run under Xvfb (see CMakeLists.txt); the PDF is read back with pdftotext.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "host/core/glib_owned.h"
#include "host/gtk/reading/frame_style.h"
#include "host_scripts.h"
#include "pipeline/process_document.h"
#include "tests/system/web_view_steps.h"

namespace {

using tavrok::GCharPtr;
using tavrok::GObjectPtr;

// A document whose manifest's blocks are `blocks` (JSON), rendered by the pipeline.
std::string rendered_page(const std::string& blocks) {
    std::string text =
        R"(<!doctype html><html><body><script type="application/json" id="mvd-content">)"
        R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"Belge",)"
        R"("blocks":)" +
        blocks + "}</script></body></html>";
    tavrok::DocumentOutcome outcome = tavrok::process_document(std::move(text));
    const auto* rendered = std::get_if<tavrok::RenderedDocument>(&outcome);
    return rendered ? rendered->html : std::string();
}

// A word on a printed page, with its box in points, as pdftotext finds it.
struct PrintedWord {
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double height() const { return bottom - top; }
};

// A web view of 800 by 600 with the host's reading style sheet, showing a rendered page.
class ReadingStyle : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        content_.reset(webkit_user_content_manager_new());
        tavrok::install_frame_style(content_.get());
        window_ = gtk_offscreen_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        view_ = WEBKIT_WEB_VIEW(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content_.get(), nullptr));
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_show_all(window_);
        folder_.reset(g_dir_make_tmp("tavrok-reading-style-XXXXXX", nullptr));
        ASSERT_TRUE(folder_);
    }

    void TearDown() override {
        for (const std::string& file : files_) g_remove(file.c_str());
        if (folder_) g_rmdir(folder_.get());
        if (window_) gtk_widget_destroy(window_);
    }

    void show(const std::string& page) {
        ASSERT_FALSE(page.empty()) << "the document renders";
        tavrok::test::load_html(view_, page);
    }

    std::string script(const std::string& source) {
        return tavrok::test::run_script(view_, source);
    }

    // The shown page printed to a PDF of A4 pages, read back by pdftotext with `options`.
    std::string printed_text(const std::string& options) {
        const std::string pdf = std::string(folder_.get()) + "/sayfa.pdf";
        files_.push_back(pdf);
        GObjectPtr<GtkPageSetup> setup{gtk_page_setup_new()};
        GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
        gtk_page_setup_set_paper_size(setup.get(), a4);
        gtk_paper_size_free(a4);
        tavrok::test::print_to_pdf(view_, pdf, setup.get());

        const std::string command = "pdftotext " + options + " -enc UTF-8 '" + pdf + "' -";
        gchar* out = nullptr;
        gint status = 0;
        EXPECT_TRUE(g_spawn_command_line_sync(command.c_str(), &out, nullptr, &status, nullptr));
        const GCharPtr text{out};
        EXPECT_EQ(status, 0);
        return text ? text.get() : "";
    }

    // Each printed page's text, laid out as on paper.
    std::vector<std::string> printed_pages() {
        std::vector<std::string> pages;
        std::string all = printed_text("-layout");
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = all.find('\f', start);
            pages.push_back(all.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return pages;
    }

    // Every printed word with its box, page after page.
    std::vector<PrintedWord> printed_words() {
        const std::string all = printed_text("-bbox");
        static const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
        std::vector<PrintedWord> words;
        for (auto it = std::sregex_iterator(all.begin(), all.end(), word);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& match = *it;
            words.push_back({.text = match[5].str(),
                             .left = std::stod(match[1].str()),
                             .top = std::stod(match[2].str()),
                             .right = std::stod(match[3].str()),
                             .bottom = std::stod(match[4].str())});
        }
        return words;
    }

    GObjectPtr<WebKitUserContentManager> content_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GCharPtr folder_;
    std::vector<std::string> files_;
};

// The text without its white space: a word that wraps at the page's edge reads whole again.
std::string without_space(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\f') out += c;
    }
    return out;
}

TEST_F(ReadingStyle, LongWordsAndAddressesWrapOnScreenAndOnPaper) {
    std::string word;
    for (int i = 0; i < 20; ++i) word += "uzunkelime" + std::to_string(i % 10);
    word.resize(200);
    const std::string url = "https://ornek.example.org/" + std::string(150, 'a') + "/son";
    show(rendered_page(R"([{"type":"markdown","md":")" + word +
                       R"("},)"
                       R"({"type":"callout","tone":"info","text":")" +
                       url +
                       R"("},)"
                       R"({"type":"quote","text":")" +
                       word +
                       R"("},)"
                       R"({"type":"kpis","items":[{"label":"Bir","value":"12345678901234567890"},)"
                       R"({"label":"İki","value":"2"}]}])"));

    // Nothing makes the page scroll sideways, and each box holds its text.
    EXPECT_EQ(script(R"JS(
        const root = document.documentElement;
        const spilling = [...document.querySelectorAll(".mvd-wrap p, .mvd-callout, .mvd-quote, .mvd-kpi")]
          .filter((box) => box.scrollWidth > box.clientWidth + 1)
          .map((box) => box.className || box.tagName);
        JSON.stringify({ sideways: root.scrollWidth > root.clientWidth, spilling }))JS"),
              R"({"sideways":false,"spilling":[]})");
    // The KPI value keeps to its card, whole: no part of it reaches into the next card.
    EXPECT_EQ(script(R"JS(
        const [first, second] = document.querySelectorAll(".mvd-kpi");
        const value = first.querySelector("strong");
        const range = document.createRange();
        range.selectNodeContents(value);
        const text = range.getBoundingClientRect();
        JSON.stringify({
          inside: text.right <= first.getBoundingClientRect().right + 1,
          apart: first.getBoundingClientRect().right <= second.getBoundingClientRect().left ||
                 first.getBoundingClientRect().bottom <= second.getBoundingClientRect().top,
          whole: value.textContent,
        }))JS"),
              R"({"inside":true,"apart":true,"whole":"12345678901234567890"})");

    // On paper every character is there.
    std::string printed;
    for (const std::string& page : printed_pages()) printed += page;
    const std::string text = without_space(printed);
    EXPECT_NE(text.find(word), std::string::npos) << printed;
    EXPECT_NE(text.find(url), std::string::npos) << printed;
    EXPECT_NE(text.find("12345678901234567890"), std::string::npos) << printed;
}

TEST_F(ReadingStyle, NoPrintedPageEndsInAHeading) {
    // Forty sections of a heading and a few paragraphs, of lengths that put headings at every
    // height of a page.
    std::string blocks = "[";
    std::vector<std::string> headings;
    for (int i = 1; i <= 40; ++i) {
        const std::string heading = "Bölüm başlığı " + std::to_string(i);
        headings.push_back(heading);
        std::string paragraphs;
        for (int p = 0; p < 1 + i % 4; ++p) {
            paragraphs += std::string(p ? "," : "") + R"({"type":"markdown","md":")" +
                          std::string(80 + 37 * ((i * 7 + p) % 11), 'x') + R"( metin"})";
        }
        blocks += std::string(i > 1 ? "," : "") + R"({"type":"section","title":")" + heading +
                  R"(","blocks":[)" + paragraphs + "]}";
    }
    blocks += "]";
    show(rendered_page(blocks));

    const std::vector<std::string> pages = printed_pages();
    ASSERT_GT(pages.size(), 3u);
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        // The page's last line of text, without the white space around it.
        const std::size_t end = pages[i].find_last_not_of(" \n");
        if (end == std::string::npos) continue;
        const std::size_t newline = pages[i].rfind('\n', end);
        const std::size_t start =
            pages[i].find_first_not_of(' ', newline == std::string::npos ? 0 : newline + 1);
        const std::string last = pages[i].substr(start, end + 1 - start);
        EXPECT_EQ(std::count(headings.begin(), headings.end(), last), 0)
            << "page " << i + 1 << " ends in the heading \"" << last << "\"";
    }
}

}  // namespace

namespace {

// A table block of `columns` columns headed `prefix` and a number, and `rows` rows of two-letter
// cells.
std::string short_cell_table(const std::string& prefix, int columns, int rows) {
    std::string heads;
    std::string row;
    for (int c = 0; c < columns; ++c) {
        heads += std::string(c ? "," : "") + "\"" + prefix + std::to_string(c) + "\"";
        row += std::string(c ? "," : "") + "\"xy\"";
    }
    std::string all_rows;
    for (int r = 0; r < rows; ++r) all_rows += std::string(r ? "," : "") + "[" + row + "]";
    return R"({"type":"table","columns":[)" + heads + R"(],"rows":[)" + all_rows + "]}";
}

}  // namespace

TEST_F(ReadingStyle, PrintedTablesAreSetSmallerOnlyAsFarAsTheyNeed) {
    // Body text, which prints at the page's 16px (12pt), beside a table of ten short columns, which
    // fits the page at the print size of tables (8pt), and one of sixty, which does not.
    show(rendered_page(R"([{"type":"markdown","md":"Govde metni burada."},)" +
                       short_cell_table("A", 10, 3) + "," + short_cell_table("B", 60, 3) + "]"));
    // What a print does first: measure the tables for the page.
    script("(() => {" + std::string(tavrok::FIT_PRINT_TABLES_JS) +
           "fitPrintTables(document); })(), 'fitted'");

    const std::vector<PrintedWord> words = printed_words();
    const auto find = [&words](const std::string& text) {
        return std::ranges::find(words, text, &PrintedWord::text);
    };
    const auto body = find("Govde");
    ASSERT_NE(body, words.end());
    // Type of 8pt is two thirds the height of the body's 12pt.
    for (const std::string head : {"A0", "A9"}) {
        const auto word = find(head);
        ASSERT_NE(word, words.end()) << head;
        EXPECT_NEAR(word->height() / body->height(), 8.0 / 12.0, 0.03) << head;
    }
    // The wide table's sixty heads are all on the page, on one line, and its type is smaller
    // than 8pt but far from the 1pt a count of its columns gave it.
    const auto first = find("B0");
    const auto last = find("B59");
    ASSERT_NE(first, words.end());
    ASSERT_NE(last, words.end());
    for (int c = 0; c < 60; ++c) {
        const auto head = find("B" + std::to_string(c));
        ASSERT_NE(head, words.end()) << c;
        EXPECT_NEAR(head->top, first->top, 0.5) << c;
    }
    const double wide = first->height() / body->height();
    EXPECT_LT(wide, 8.0 / 12.0 - 0.03);
    EXPECT_GT(wide, 3.0 / 12.0);
}
