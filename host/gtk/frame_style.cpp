#include "host/gtk/frame_style.h"

#include <array>
#include <string_view>

#include "host/core/glib_owned.h"

namespace tavrok {

namespace {

// The page's own rules come from its author; the reader's win only as important rules, and they
// name only the rendered page's classes, so the shell page stays as it is.

// The right-to-left languages by their primary tag, and the languages written in more than one
// script by the tag with their right-to-left one.
constexpr std::array<std::string_view, 29> RTL_LANGUAGES = {
    "ar", "arc", "azb", "bal", "bqi", "ckb",     "dv",      "fa",      "glk",    "he",
    "iw", "ji",  "khw", "ks",  "lrc", "mzn",     "nqo",     "pnb",     "prs",    "ps",
    "sd", "syr", "ug",  "ur",  "yi",  "ku-Arab", "pa-Arab", "ms-Arab", "uz-Arab"};

std::string rtl_root() {
    std::string selector = ":root:is(";
    for (std::size_t i = 0; i < RTL_LANGUAGES.size(); ++i) {
        if (i != 0) selector += ", ";
        selector += ":lang(";
        selector += RTL_LANGUAGES[i];
        selector += ')';
    }
    return selector + ")";
}

std::string rtl_rules() {
    const std::string root = rtl_root();
    return root + " { direction: rtl !important; }\n" + root +
           " .mvd-table :is(th, td) { text-align: start !important; }\n" + root +
           " .mvd-callout { border-left: none !important; border-right: 4px solid "
           "var(--mvd-accent) !important; border-radius: 8px 0 0 8px !important; }\n";
}

// A table scrolls both ways in a box of its own, no taller than the frame, so that its header
// row can stay at the box's top while the rows move under it. Only the table under the pointer
// or holding the keyboard keeps its header there: every sticky cell costs the engine work in
// every frame, which made a page of thousands of tables slow to scroll.
constexpr std::string_view SCREEN_RULES =
    "@media screen {\n"
    ".mvd-table { display: block !important; overflow: auto !important; max-height: 85vh "
    "!important; }\n"
    ".mvd-table:is(:hover, :focus-within) > thead th { position: sticky !important; top: 0; "
    "z-index: 1; }\n"
    "}\n";

constexpr std::string_view PRINT_RULES =
    "@media print {\n"
    ":root { color-scheme: light only !important; --mvd-bg: #f6f7f9 !important; --mvd-fg: "
    "#1a1d23 !important; --mvd-muted: #5c6370 !important; --mvd-accent: #0b5cab !important; "
    "--mvd-card: #fff !important; --mvd-border: #dfe3ea !important; }\n"
    "html, body { background: #fff !important; color: #1a1d23 !important; }\n"
    ".mvd-wrap { max-width: none !important; margin: 0 !important; padding: 0 !important; }\n"
    ".mvd-callout, .mvd-kpis, .mvd-kpi, .mvd-quote, .mvd-table tr { break-inside: avoid "
    "!important; }\n"
    "h1, h2, h3, h4, h5, h6 { break-after: avoid !important; }\n"
    ".mvd-table { table-layout: fixed !important; width: 100% !important; font-size: 8pt "
    "!important; border-radius: 0 !important; }\n"
    ".mvd-table > thead { display: table-header-group !important; }\n"
    ".mvd-table :is(th, td) { padding: 0.2em 0.3em !important; overflow-wrap: anywhere "
    "!important; }\n"
    ".mvd-table th { font-size: 1em !important; }\n";

// A table with more columns than fit at the print size is set smaller, in steps by its column
// count, so that its cells keep their text on a line or two; past the last step the fixed layout
// still keeps every column on the page. The size is given in pixels: the engine lets a page ask
// for any pixel size, while it stops a zoom or a relative size at its smallest readable one.
constexpr double PRINT_TABLE_PX = 8 * 96.0 / 72;  // the 8pt of the print rules
constexpr int COLUMNS_AT_FULL_SIZE = 8;
constexpr std::array<int, 13> COLUMN_STEPS = {8,  12,  16,  24,  32,  48, 64,
                                              96, 128, 192, 256, 384, 512};

std::string wide_table_print_rules() {
    std::string rules;
    for (std::size_t i = 0; i + 1 < COLUMN_STEPS.size(); ++i) {
        const double size = PRINT_TABLE_PX * COLUMNS_AT_FULL_SIZE / COLUMN_STEPS[i + 1];
        rules += ".mvd-table:has(> thead > tr > th:nth-child(" +
                 std::to_string(COLUMN_STEPS[i] + 1) + ")) { font-size: " + std::to_string(size) +
                 "px !important; }\n";
    }
    return rules;
}

}  // namespace

std::string frame_style_sheet() {
    return std::string(SCREEN_RULES) + std::string(PRINT_RULES) + wide_table_print_rules() + "}\n" +
           rtl_rules();
}

void install_frame_style(WebKitUserContentManager* manager) {
    const std::string source = frame_style_sheet();
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{
        webkit_user_style_sheet_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    webkit_user_content_manager_add_style_sheet(manager, sheet.get());
}

}  // namespace tavrok
