#include "render/render_document.h"

#include <algorithm>
#include <optional>

#include "render/escape_html.h"
#include "render/render_block.h"

namespace tavrok {

const std::string_view document_stylesheet =
    "\n"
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
    ".mvd-section { margin: 1.5rem 0; }\n";

namespace {

// The fixed text around the rendered parts: what comes after the page's own title, and what
// closes the page.
constexpr std::string_view PAGE_OPENING = "<!doctype html>\n<html lang=\"";
constexpr std::string_view HEAD_AFTER_LANG =
    "\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"mvd\" content=\"1.0\">\n"
    "<title>";
constexpr std::string_view HEAD_AFTER_TITLE = "</title>\n<style>";
constexpr std::string_view BODY_OPENING =
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<div class=\"mvd-wrap\">\n"
    "<header>\n"
    "<p class=\"mvd-eyebrow\">Movra Document \xC2\xB7 ";
constexpr std::string_view PAGE_CLOSING = "\n</div>\n</body>\n</html>";

JsonValue member(const JsonValue& manifest, std::string_view name) {
    return member_of(manifest, name).value_or(json_absent());
}

}  // namespace

namespace {

Expected<void, RenderFailure> append_page(PageWriter& page, const JsonValue& manifest,
                                          const PageDrain* drain) {
    const JsonValue title = member(manifest, "title");
    const JsonValue subtitle = member(manifest, "subtitle");

    // Validation guarantees texts for lang, mode and title; any other value would be written as
    // its text.
    page.append(PAGE_OPENING);
    append_escaped_text_of(page, member(manifest, "lang"));
    page.append(HEAD_AFTER_LANG);
    append_escaped_text_of(page, title);
    page.append(HEAD_AFTER_TITLE);
    page.append(document_stylesheet);
    page.append(BODY_OPENING);
    append_escaped_text_of(page, member(manifest, "mode"));
    page.append("</p>\n<h1 class=\"mvd-title\">");
    append_escaped_text_of(page, title);
    page.append("</h1>\n");
    // The subtitle line precedes the blocks on the page, but a failing block is the failure to
    // report, so a subtitle that is not a text is only reported once the blocks have rendered.
    const bool subtitle_fails = is_present(subtitle) && !is_text(subtitle);
    if (is_present(subtitle) && is_text(subtitle)) {
        page.append("<p class=\"mvd-sub\">");
        append_escaped_html(page, text_of(subtitle));
        page.append("</p>");
    }
    page.append("\n</header>\n");
    if (auto done = append_blocks(page, manifest, drain); !done) return done;
    if (subtitle_fails) return unexpected(RenderFailure{"subtitle metin olmalı.", "subtitle"});
    page.append(PAGE_CLOSING);
    return {};
}

// Pages run to about 1.4 times their document; a larger guess avoids copying a large page.
std::size_t expected_page_size(std::size_t size_hint) {
    return size_hint + size_hint / 2 + document_stylesheet.size() + 512;
}

}  // namespace

Expected<std::string, RenderFailure> render_document(const JsonValue& manifest,
                                                     std::size_t size_hint) {
    std::string page;
    {
        PageWriter writer(page, expected_page_size(size_hint));
        if (auto done = append_page(writer, manifest, nullptr); !done) {
            return unexpected(std::move(done).error());
        }
    }
    return page;
}

Expected<void, RenderFailure> render_document_into(std::string& page, const JsonValue& manifest,
                                                   const PageDrain& drain, std::size_t size_hint) {
    // A piece is handed on after the part that filled it, which may run past its size.
    PageWriter writer(
        page, std::min(expected_page_size(size_hint), PAGE_PIECE_SIZE + PAGE_PIECE_SIZE / 4));
    return append_page(writer, manifest, &drain);
}

}  // namespace tavrok
