/*
 * Checks a rendered page or markdown fragment against what its source must produce, using only the
 * page's shape. scan_html walks the text once: read_tag reads each tag in the renderer's exact
 * form, text and attribute values are checked for escaping, an ElementRule must pass each tag, and
 * the visible text is collected with its asterisks dropped. For a page, expect_page walks the
 * manifest's blocks depth first to list, in order, the escaped texts and callout classes it must
 * show. find_page_fault then compares lang, title and callout classes, and finds each text in
 * order in the visible text after the body tag. find_markdown_fault instead compares the whole
 * visible text and requires one element per markdown line.
 */
#include "fuzz/page_check.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tavrok {
namespace {

using Fault = std::optional<std::string>;

// A name and value as views into the page, so the page must outlive every Scan built from it.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

// One tag as read_tag found it; its name and attribute views point into the page.
struct Tag {
    std::string_view name;
    bool closing = false;
    std::vector<Attribute> attributes;
    std::size_t begin = 0;    // byte offset of "<" in the page
    std::size_t end = 0;      // byte offset after ">"
    std::size_t visible = 0;  // length of the visible text before the tag
};

// What a scan of the page gives: its tags in order and the text outside them, with asterisks
// left out, since bold and italic turn some of a line's asterisks into tags.
struct Scan {
    std::vector<Tag> tags;
    std::string visible;
};

using ElementRule = Fault (*)(const Tag&);

// Only lower case letters, digits and hyphens, so "<Div" or "</ p>" yields an empty name and a
// fault.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The only entities that escaping writes.
bool entity_at(std::string_view s, std::size_t i) {
    // substr stops at the end of the text, so an ampersand too near the end to hold a whole entity
    // matches none.
    for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;"}) {
        if (s.substr(i, e.size()) == e) return true;
    }
    return false;
}

std::string at(std::size_t pos) {
    return " at byte " + std::to_string(pos);
}

// Checks that a run of element content or attribute value holds only escaped text.
Fault check_escaped(std::string_view page, std::size_t begin, std::size_t end, bool in_attribute) {
    for (std::size_t i = begin; i < end; ++i) {
        const char c = page[i];
        if (c == '&' && !entity_at(page, i)) return "unescaped ampersand" + at(i);
        if (c == '>' || (c == '<' && in_attribute)) return "unescaped angle bracket" + at(i);
        if (c == '"' && !in_attribute) return "unescaped quotation mark" + at(i);
    }
    return std::nullopt;
}

// Reads the tag that begins at page[pos] == '<' in the exact form the renderer writes: a lower
// case name, then for each attribute one space, a name, "=" and a double-quoted value, then ">".
Fault read_tag(std::string_view page, std::size_t pos, Tag& tag) {
    tag.begin = pos;
    std::size_t i = pos + 1;
    if (i < page.size() && page[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t name_begin = i;
    while (i < page.size() && is_name_char(page[i])) ++i;
    tag.name = page.substr(name_begin, i - name_begin);
    // Also catches "<!" and "< ", whose next byte is no name character.
    if (tag.name.empty()) return "a \"<\" that starts no tag" + at(pos);
    // Exactly one space leads each attribute: a second space leaves the next name empty and fails
    // below.
    while (i < page.size() && page[i] == ' ') {
        ++i;
        const std::size_t attr_begin = i;
        while (i < page.size() && is_name_char(page[i])) ++i;
        const std::string_view name = page.substr(attr_begin, i - attr_begin);
        // The bound on i + 1 keeps both page[i] and page[i + 1] in range.
        if (name.empty() || i + 1 >= page.size() || page[i] != '=' || page[i + 1] != '"') {
            return "malformed attribute in <" + std::string(tag.name) + ">" + at(attr_begin);
        }
        i += 2;
        // The value runs to the next quotation mark, so it cannot hold one; its other bytes are
        // then checked as attribute text.
        const std::size_t value_end = page.find('"', i);
        if (value_end == std::string_view::npos) return "unterminated attribute value" + at(i);
        if (auto fault = check_escaped(page, i, value_end, true)) return fault;
        tag.attributes.push_back({name, page.substr(i, value_end - i)});
        i = value_end + 1;
    }
    // Anything but '>' here fails, a self-closing "/>" included.
    if (i >= page.size() || page[i] != '>')
        return "malformed tag <" + std::string(tag.name) + at(pos);
    if (tag.closing && !tag.attributes.empty()) return "attributes on a closing tag" + at(pos);
    tag.end = i + 1;
    return std::nullopt;
}

// Fills scan with the tags and visible text from pos onwards, stopping at the first fault; rule
// decides which tags may appear.
Fault scan_html(std::string_view page, std::size_t pos, ElementRule rule, Scan& scan) {
    std::size_t text_begin = pos;
    // The text from text_begin up to end is checked as element content, then appended without its
    // asterisks.
    auto take_text = [&](std::size_t end) -> Fault {
        if (auto fault = check_escaped(page, text_begin, end, false)) return fault;
        for (std::size_t i = text_begin; i < end; ++i) {
            if (page[i] != '*') scan.visible.push_back(page[i]);
        }
        return std::nullopt;
    };
    while (pos < page.size()) {
        const std::size_t lt = page.find('<', pos);
        // With no '<' left, the rest of the page is handled as trailing text after the loop.
        if (lt == std::string_view::npos) break;
        if (auto fault = take_text(lt)) return fault;
        Tag tag;
        if (auto fault = read_tag(page, lt, tag)) return fault;
        if (auto fault = rule(tag)) return fault;
        // Set after the text before the tag was taken, so it is the visible length up to this tag.
        tag.visible = scan.visible.size();
        pos = tag.end;
        // The stylesheet is raw text: only its end tag may close it.
        if (tag.name == "style" && !tag.closing) {
            const std::size_t close = page.find("</style>", pos);
            if (close == std::string_view::npos) return std::string("unterminated style element");
            if (page.substr(pos, close - pos).find('<') != std::string_view::npos) {
                return "markup inside the stylesheet" + at(pos);
            }
            // The next pass reads "</style>" as an ordinary tag; the stylesheet itself is neither
            // checked for escaping nor added to the visible text.
            pos = close;
        }
        scan.tags.push_back(std::move(tag));
        // After a stylesheet this equals the position of its end tag, so the next text handed to
        // take_text is empty.
        text_begin = pos;
    }
    // Text after the last tag is checked too; on a page that ends with its closing html tag it is
    // empty.
    return take_text(page.size());
}

// The first attribute with that name, or an empty view when there is none, which cannot be told
// apart from an empty value.
std::string_view attribute(const Tag& tag, std::string_view name) {
    for (const Attribute& a : tag.attributes) {
        if (a.name == name) return a.value;
    }
    return {};
}

// Names the attributes but not their values.
Fault unexpected(const Tag& tag) {
    std::string text = "unexpected <" + std::string(tag.closing ? "/" : "") + std::string(tag.name);
    for (const Attribute& a : tag.attributes) text += " " + std::string(a.name);
    return text + ">" + at(tag.begin);
}

// The same count and the same order: a meta tag with content before name fails.
bool has_only(const Tag& tag, std::initializer_list<std::string_view> names) {
    if (tag.attributes.size() != names.size()) return false;
    return std::equal(names.begin(), names.end(), tag.attributes.begin(),
                      [](std::string_view n, const Attribute& a) { return n == a.name; });
}

bool is_one_of(std::string_view value, std::initializer_list<std::string_view> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The escaped callout tone follows this prefix in the class.
constexpr std::string_view CALLOUT_CLASS = "mvd-callout mvd-callout--";

// The elements of a rendered page and, for each, the only attributes and values it may carry.
Fault page_element_rule(const Tag& tag) {
    // One branch per element name; a name with no branch stays refused.
    const std::string_view n = tag.name;
    const std::string_view cls = attribute(tag, "class");
    bool ok = false;
    if (tag.closing) {
        ok = n != "meta" &&
             is_one_of(n,
                       {"html",  "head", "title", "style",  "body",       "div",  "header", "p",
                        "h1",    "h2",   "h3",    "strong", "em",         "span", "table",  "thead",
                        "tbody", "tr",   "th",    "td",     "blockquote", "cite", "section"});
    } else if (is_one_of(n, {"head", "title", "style", "body", "header", "h2", "h3", "strong", "em",
                             "thead", "tbody", "tr", "th", "td", "cite"})) {
        // These elements never carry attributes.
        ok = tag.attributes.empty();
    } else if (n == "html") {
        ok = has_only(tag, {"lang"});
    } else if (n == "meta") {
        // Only three forms, each with fixed values.
        ok = (has_only(tag, {"charset"}) && attribute(tag, "charset") == "utf-8") ||
             (has_only(tag, {"name", "content"}) &&
              ((attribute(tag, "name") == "viewport" &&
                attribute(tag, "content") == "width=device-width, initial-scale=1") ||
               (attribute(tag, "name") == "mvd" && attribute(tag, "content") == "1.0")));
    } else if (n == "div") {
        // A callout div may end in any tone here; find_page_fault compares the tones with the
        // manifest.
        ok = has_only(tag, {"class"}) && (is_one_of(cls, {"mvd-wrap", "mvd-kpis", "mvd-kpi"}) ||
                                          cls.substr(0, CALLOUT_CLASS.size()) == CALLOUT_CLASS);
    } else if (n == "p") {
        ok = tag.attributes.empty() || (has_only(tag, {"class"}) &&
                                        is_one_of(cls, {"mvd-eyebrow", "mvd-sub", "mvd-unknown"}));
    } else if (n == "span") {
        ok = tag.attributes.empty() || (has_only(tag, {"class"}) && cls == "mvd-kpi-delta");
    } else if (n == "h1") {
        ok = has_only(tag, {"class"}) && cls == "mvd-title";
    } else if (n == "blockquote") {
        ok = has_only(tag, {"class"}) && cls == "mvd-quote";
    } else if (n == "table") {
        ok = has_only(tag, {"class"}) && cls == "mvd-table";
    } else if (n == "section") {
        ok = has_only(tag, {"class"}) && cls == "mvd-section";
    }
    return ok ? std::nullopt : unexpected(tag);
}

// Markdown output may hold only headings, paragraphs, bold and italic, none of them with
// attributes.
Fault markdown_element_rule(const Tag& tag) {
    if (is_one_of(tag.name, {"h2", "h3", "p", "strong", "em"}) && tag.attributes.empty()) {
        return std::nullopt;
    }
    return unexpected(tag);
}

// The text escaped as escaping must write it; without its asterisks when `visible` (see Scan).
std::string escape(std::string_view text, bool visible) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '*':
                if (!visible) out.push_back(c);
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// For comparing with Scan::visible.
std::string shown(std::string_view text) {
    return escape(text, true);
}
// For comparing raw page bytes, such as the lang attribute, the title element and the callout
// classes.
std::string escaped(std::string_view text) {
    return escape(text, false);
}

// Knuth-Morris-Pratt, so that checking a page stays linear whatever its texts repeat.
std::size_t find_from(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle is found where the search starts.
    if (needle.empty()) return from;
    // border[i] is the length of the longest proper prefix of needle[0..i] that also ends at i;
    // for "abab" it is 0, 0, 1, 2.
    std::vector<std::size_t> border(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
        if (needle[i] == needle[k]) ++k;
        border[i] = k;
    }
    // Starts with no bytes matched at from; on a mismatch k falls back along the borders instead
    // of restarting, so the scan stays linear in the size of hay.
    for (std::size_t i = from, k = 0; i < hay.size(); ++i) {
        while (k > 0 && hay[i] != needle[k]) k = border[k - 1];
        if (hay[i] == needle[k]) ++k;
        // The k matched bytes end at i, so the match starts at i + 1 - k.
        if (k == needle.size()) return i + 1 - k;
    }
    return std::string_view::npos;
}

// Both views point into the text given to markdown_lines.
struct MarkdownLine {
    std::string_view element;  // "h2", "h3" or "p"
    std::string_view content;  // the part of the trimmed line that the element shows
};

// The lines of md in order, trimmed, with blank lines left out.
std::vector<MarkdownLine> markdown_lines(std::string_view md) {
    std::vector<MarkdownLine> lines;
    std::size_t begin = 0;
    // The <= lets a text that is empty or ends in a newline give one last empty line, which is
    // dropped below; the loop stops once begin passes the end.
    while (begin <= md.size()) {
        std::size_t end = md.find('\n', begin);
        if (end == std::string_view::npos) end = md.size();
        const std::string_view line = trim_whitespace(md.substr(begin, end - begin));
        // "### x" fails this test, since its third byte is '#', and so reaches the h3 test.
        if (line.substr(0, 3) == "## ") {
            lines.push_back({"h2", line.substr(3)});
        } else if (line.substr(0, 4) == "### ") {
            lines.push_back({"h3", line.substr(4)});
        } else if (!line.empty()) {
            // Any other non-empty line is a paragraph, "##" on its own included.
            lines.push_back({"p", line});
        }
        begin = end + 1;
    }
    return lines;
}

// The texts a page shows for the manifest, in page order, and its callout classes.
struct PageTexts {
    std::vector<std::string> texts;
    std::vector<std::string> callout_classes;
};

// A member that member_of does not yield ends the check with a fault that names it.
Fault member(const JsonValue& v, std::string_view name, JsonValue& out) {
    std::optional<JsonValue> m = member_of(v, name);
    if (!m)
        return "a page was rendered from a block read as null (member " + std::string(name) + ")";
    out = *m;
    return std::nullopt;
}

std::string text_or_empty(const JsonValue& v) {
    return to_text(value_or(v, json_text("")));
}

// Appends what one block shows to e; a section's nested blocks go onto pending instead, for
// expect_page to take next.
Fault expect_block(const JsonValue& block, PageTexts& e, std::vector<JsonValue>& pending) {
    JsonValue type;
    if (auto fault = member(block, "type", type)) return fault;
    // A type that is no text takes a value equal to none of the names below and so reaches the
    // last branch.
    const std::string_view t = is_text(type) ? text_of(type) : std::string_view("\x01");
    JsonValue a;
    JsonValue b;
    if (t == "markdown") {
        if (auto fault = member(block, "md", a)) return fault;
        const std::string md = text_or_empty(a);
        for (const MarkdownLine& line : markdown_lines(md)) {
            e.texts.push_back(shown(line.content));
        }
    } else if (t == "callout") {
        if (auto fault = member(block, "tone", a)) return fault;
        if (auto fault = member(block, "text", b)) return fault;
        // The tone, with "info" as the fallback given to value_or, is escaped with its asterisks
        // kept, since the class is compared as page bytes.
        e.callout_classes.push_back(std::string(CALLOUT_CLASS) +
                                    escaped(to_text(value_or(a, json_text("info")))));
        e.texts.push_back(shown(text_or_empty(b)));
    } else if (t == "kpis") {
        if (auto fault = member(block, "items", a)) return fault;
        // Items that are no list add no texts.
        if (!is_list(a)) return std::nullopt;
        for (const JsonValue& item : items_of(a)) {
            JsonValue value;
            JsonValue label;
            JsonValue delta;
            if (auto fault = member(item, "value", value)) return fault;
            if (auto fault = member(item, "label", label)) return fault;
            if (auto fault = member(item, "delta", delta)) return fault;
            e.texts.push_back(shown(text_or_empty(value)));
            e.texts.push_back(shown(text_or_empty(label)));
            // A delta adds a text only when it is present.
            if (is_present(delta)) e.texts.push_back(shown(to_text(delta)));
        }
    } else if (t == "table") {
        if (auto fault = member(block, "title", a)) return fault;
        if (is_present(a)) e.texts.push_back(shown(to_text(a)));
        if (auto fault = member(block, "columns", a)) return fault;
        if (is_list(a)) {
            for (const JsonValue& column : items_of(a)) {
                if (!is_text(column))
                    return std::string("a page was rendered with a column that is no text");
                e.texts.push_back(shown(text_of(column)));
            }
        }
        if (auto fault = member(block, "rows", a)) return fault;
        if (is_list(a)) {
            for (const JsonValue& row : items_of(a)) {
                if (!is_list(row))
                    return std::string("a page was rendered with a row that is no list");
                for (const JsonValue& cell : items_of(row)) e.texts.push_back(shown(to_text(cell)));
            }
        }
    } else if (t == "quote") {
        if (auto fault = member(block, "text", a)) return fault;
        if (auto fault = member(block, "cite", b)) return fault;
        e.texts.push_back(shown(text_or_empty(a)));
        if (is_present(b)) e.texts.push_back(shown(to_text(b)));
    } else if (t == "section") {
        if (auto fault = member(block, "title", a)) return fault;
        if (is_present(a)) e.texts.push_back(shown(to_text(a)));
        if (auto fault = member(block, "blocks", b)) return fault;
        if (is_list(b)) {
            const auto nested = items_of(b);
            // Pushed in reverse so that the first nested block is popped next, before the siblings
            // that follow the section: depth first in page order.
            pending.insert(pending.end(), nested.rbegin(), nested.rend());
        }
    } else {
        // A block of unknown type shows its type in square brackets.
        e.texts.push_back("[" + shown(to_text(type)) + "]");
    }
    return std::nullopt;
}

// Fills e with the texts of the header and then of every block, in page order.
Fault expect_page(const JsonValue& manifest, PageTexts& e) {
    JsonValue mode;
    JsonValue title;
    JsonValue subtitle;
    JsonValue blocks;
    if (auto fault = member(manifest, "mode", mode)) return fault;
    if (auto fault = member(manifest, "title", title)) return fault;
    if (auto fault = member(manifest, "subtitle", subtitle)) return fault;
    if (auto fault = member(manifest, "blocks", blocks)) return fault;
    // The first text is a fixed label followed by the mode.
    e.texts.push_back(shown("Movra Document \xC2\xB7 " + to_text(mode)));
    e.texts.push_back(shown(to_text(title)));
    if (is_present(subtitle)) {
        if (!is_text(subtitle))
            return std::string("a page was rendered with a subtitle that is no text");
        e.texts.push_back(shown(text_of(subtitle)));
    }
    if (!is_list(blocks)) return std::string("a page was rendered without a list of blocks");
    // Depth first, in page order, without recursion: sections may nest deeply.
    std::vector<JsonValue> pending(items_of(blocks).rbegin(), items_of(blocks).rend());
    while (!pending.empty()) {
        // Copied, since pop_back ends the element and expect_block may push onto the same vector.
        const JsonValue block = pending.back();
        pending.pop_back();
        if (auto fault = expect_block(block, e, pending)) return fault;
    }
    return std::nullopt;
}

// The first tag in page order with that name and kind, or null.
const Tag* find_tag(const Scan& scan, std::string_view name, bool closing) {
    for (const Tag& tag : scan.tags) {
        if (tag.name == name && tag.closing == closing) return &tag;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> find_page_fault(const JsonValue& manifest, std::string_view page) {
    constexpr std::string_view doctype = "<!doctype html>\n";
    // The doctype must open the page, in lower case and with its newline.
    if (page.substr(0, doctype.size()) != doctype)
        return std::string("the page does not begin with its doctype");
    Scan scan;
    if (auto fault = scan_html(page, doctype.size(), page_element_rule, scan)) return fault;
    // The first and last tags must both be html, and the last must end the page, so nothing
    // follows it.
    if (scan.tags.empty() || scan.tags.front().name != "html" || scan.tags.back().name != "html" ||
        scan.tags.back().end != page.size()) {
        return std::string("the page is not one html element");
    }

    PageTexts e;
    if (auto fault = expect_page(manifest, e)) return fault;

    JsonValue lang;
    JsonValue title;
    if (auto fault = member(manifest, "lang", lang)) return fault;
    if (auto fault = member(manifest, "title", title)) return fault;
    // Compared with asterisks kept, as raw bytes of the attribute.
    if (attribute(scan.tags.front(), "lang") != escaped(to_text(lang))) {
        return std::string("the lang attribute is not the escaped lang");
    }
    const Tag* title_open = find_tag(scan, "title", false);
    const Tag* title_close = find_tag(scan, "title", true);
    // The bytes between the title's tags, asterisks included.
    if (!title_open || !title_close ||
        page.substr(title_open->end, title_close->begin - title_open->end) !=
            escaped(to_text(title))) {
        return std::string("the title element is not the escaped title");
    }

    // Every callout div in page order; they must match the manifest's tones one for one, in number
    // and in order.
    std::vector<std::string_view> callouts;
    for (const Tag& tag : scan.tags) {
        const std::string_view cls = attribute(tag, "class");
        if (tag.name == "div" && cls.substr(0, CALLOUT_CLASS.size()) == CALLOUT_CLASS) {
            callouts.push_back(cls);
        }
    }
    if (!std::equal(callouts.begin(), callouts.end(), e.callout_classes.begin(),
                    e.callout_classes.end())) {
        return std::string("the callout classes are not the escaped tones");
    }

    const Tag* body = find_tag(scan, "body", false);
    if (!body) return std::string("the page has no body");
    // Texts are searched only from the body onwards, so the title in the head cannot stand in for
    // the page's title heading.
    std::size_t cursor = body->visible;
    for (const std::string& text : e.texts) {
        // Each text must be found after the end of the one before it, and other visible text may
        // lie between. Example: texts "A" and "B" in "xAyB" are found at 1 and 3, and the cursor
        // moves to 2 and then to 4.
        const std::size_t found = find_from(scan.visible, text, cursor);
        if (found == std::string_view::npos) {
            // Only the first 80 bytes of the text go into the fault.
            return "a manifest text is not shown escaped: " + text.substr(0, 80);
        }
        cursor = found + text.size();
    }
    return std::nullopt;
}

// Checks the fragment's text against the lines, then its elements against their kinds.
std::optional<std::string> find_markdown_fault(std::string_view md, std::string_view html) {
    Scan scan;
    // A fragment has no doctype, so the scan starts at byte 0.
    if (auto fault = scan_html(html, 0, markdown_element_rule, scan)) return fault;
    const std::vector<MarkdownLine> lines = markdown_lines(md);

    // The lines' shown texts joined by single newlines, so the fragment must hold exactly one
    // newline between elements and no other visible text.
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) expected.push_back('\n');
        expected += shown(lines[i].content);
    }
    if (scan.visible != expected) return std::string("the text of the lines is not shown escaped");

    // Each line is one element; headings hold no tags, paragraphs only bold and italic.
    std::size_t line = 0;
    // The element of the line now open; empty between lines.
    std::string_view open;
    for (const Tag& tag : scan.tags) {
        if (open.empty()) {
            // An opening tag must be the next line's element, and a line must be left for it.
            if (tag.closing || line >= lines.size() || tag.name != lines[line].element) {
                return unexpected(tag);
            }
            open = tag.name;
        } else if (tag.name == open && tag.closing) {
            // The open element's closing tag ends its line.
            open = {};
            ++line;
        } else if (open != "p" || (tag.name != "strong" && tag.name != "em")) {
            // Reached for any tag inside a heading, and inside a paragraph for anything but strong
            // and em, opening or closing.
            return unexpected(tag);
        }
    }
    // Every line must have been opened and closed.
    if (!open.empty() || line != lines.size()) return std::string("the elements are not the lines");
    return std::nullopt;
}

}  // namespace tavrok
