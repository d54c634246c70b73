/*
 * Builds a packed document as one string by joining fixed HTML pieces in order. Between them go
 * the manifest's lang, title and subtitle, escaped for HTML, and the manifest text itself inside
 * the element the viewer reads. The buffer is reserved once, for the text plus room for the page
 * around it.
 */
#include "pipeline/pack_document.h"

#include "format/utf8.h"
#include "render/escape_html.h"

namespace tavrok {

namespace {

// A browser runs nothing and fetches nothing from the page: the manifest's element is data, and
// the note needs no more than inline style.
constexpr std::string_view PAGE_OPENING =
    "<!DOCTYPE html>\n"
    "<html lang=\"";
// Closes the lang attribute and opens the manifest's element in the head, ahead of the title and
// the body.
constexpr std::string_view HEAD_OPENING =
    "\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'\">\n"
    "<script type=\"application/json\" id=\"mvd-content\">\n";
constexpr std::string_view AFTER_MANIFEST =
    "\n</script>\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
constexpr std::string_view BODY_OPENING =
    "</title>\n"
    "<style>body{font-family:system-ui,sans-serif;max-width:40rem;margin:3rem auto;"
    "padding:0 1rem;line-height:1.5}.mvd-note{color:#555}</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>";
constexpr std::string_view PAGE_CLOSING = "</body>\n</html>\n";

// A missing member reads as json_absent(), so lang, title and subtitle need not exist in the
// manifest.
JsonValue member(const JsonValue& manifest, std::string_view name) {
    return member_of(manifest, name).value_or(json_absent());
}

// The page is UTF-8: an unpaired surrogate of a text shows as the replacement character.
void append_shown(std::string& page, const JsonValue& value) {
    append_escaped_html(page, to_utf8(to_text(value)));
}

}  // namespace

std::string pack_document(std::string_view manifest_text, const JsonValue& manifest) {
    std::string page;
    page.reserve(manifest_text.size() + 1024);
    page += PAGE_OPENING;
    append_shown(page, member(manifest, "lang"));
    page += HEAD_OPENING;
    for (const char c : manifest_text) {
        if (c == '<') {
            page += "\\u003c";
        } else {
            page += c;
        }
    }
    page += AFTER_MANIFEST;
    const JsonValue title = member(manifest, "title");
    append_shown(page, title);
    page += BODY_OPENING;
    append_shown(page, title);
    page += "</h1>\n";
    // The subtitle paragraph is written only for a present member, while the title heading is
    // always written.
    if (const JsonValue subtitle = member(manifest, "subtitle"); is_present(subtitle)) {
        page += "<p>";
        append_shown(page, subtitle);
        page += "</p>\n";
    }
    page += "<p class=\"mvd-note\">";
    page += PACKED_NOTE;
    page += "</p>\n";
    page += PAGE_CLOSING;
    return page;
}

}  // namespace tavrok
