/*
 * Tests extract_manifest, which looks for the exact text id="mvd-content", takes the content up to
 * a lowercase </script> and parses it as JSON. It returns either a document or an error naming
 * which search failed and the byte offset in the whole input. The first table shows what the
 * search accepts. The element name is not checked, and a data-id attribute matches. Only the first
 * occurrence of the marker is tried, and the start tag ends at the first '>' after it. The second
 * table pins the reported problem and offset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "format/extract_manifest.h"

namespace tavrok {
namespace {

// Shared by most cases, so expected results reduce to kind object with title "T".
const std::string manifest = R"({"title": "T"})";
const std::string container =
    "<script type=\"application/json\" id=\"mvd-content\">" + manifest + "</script>";

struct Case {
    std::string name;
    std::string document;
    // An empty optional means the call must return no document.
    std::optional<JsonKind> kind;  // none: no manifest
    std::string text;              // to_text of the value, or the title of an object
};

// Only object cases carrying a "title" member reach the first branch, because member_of's result
// is dereferenced unchecked.
std::string describe(const JsonValue& v) {
    return is_plain_object(v) ? to_text(*member_of(v, "title")) : to_text(v);
}

// A marker inside a comment, or a broken first container, is still the first occurrence, so no
// document is found even though a sound container follows. The escaped "<\/script>" case passes
// because only the literal closing tag ends the content. The BOM and the no-break spaces are
// trimmed around the manifest but refused between JSON tokens.
TEST(ExtractManifest, FindsTheManifestOnlyWhereTheContainerIsWrittenExactly) {
    const auto o = JsonKind::object;
    const std::vector<Case> cases = {
        {"container alone", container, o, "T"},
        {"amid html",
         "<!doctype html><html><head><script>var a = 1 > 0;</script></head><body><p>x</p>" +
             container + "<script src=\"x.js\"></script></body></html>",
         o, "T"},
        {"no marker", "<html><body>nothing</body></html>", {}, ""},
        {"empty document", "", {}, ""},
        {"single quotes", "<script id='mvd-content'>" + manifest + "</script>", {}, ""},
        {"no quotes", "<script id=mvd-content>" + manifest + "</script>", {}, ""},
        {"upper-case name", "<script ID=\"mvd-content\">" + manifest + "</script>", {}, ""},
        {"spaces around =", "<script id = \"mvd-content\">" + manifest + "</script>", {}, ""},
        {"upper-case value", "<script id=\"MVD-content\">" + manifest + "</script>", {}, ""},
        {"data-id attribute", "<script data-id=\"mvd-content\">" + manifest + "</script>", o, "T"},
        {"other attributes first",
         "<script class=\"a\" type=\"application/json\" id=\"mvd-content\">" + manifest +
             "</script>",
         o, "T"},
        {"another element", "<div id=\"mvd-content\">" + manifest + "</script>", o, "T"},
        {"marker in a comment before the container",
         "<!-- id=\"mvd-content\" -->" + container,
         {},
         ""},
        {"first container broken",
         "<script id=\"mvd-content\">{broken</script>" + container,
         {},
         ""},
        {"first container sound",
         container + "<script id=\"mvd-content\">{\"title\": \"second\"}</script>", o, "T"},
        {"> in a later attribute",
         "<script id=\"mvd-content\" data-x=\"a>b\">" + manifest + "</script>",
         {},
         ""},
        {"no >", "<script id=\"mvd-content\"", {}, ""},
        {"no closing tag", "<script id=\"mvd-content\">" + manifest, {}, ""},
        {"upper-case closing tag only",
         "<script id=\"mvd-content\">" + manifest + "</SCRIPT>",
         {},
         ""},
        {"upper-case closing tag, lower-case later",
         "<script id=\"mvd-content\">" + manifest + "</SCRIPT><p></p></script>",
         {},
         ""},
        {"mixed-case closing tag", "<script id=\"mvd-content\">" + manifest + "</Script>", {}, ""},
        {"closing tag with a space",
         "<script id=\"mvd-content\">" + manifest + "</script >",
         {},
         ""},
        {"whitespace around the manifest",
         "<script id=\"mvd-content\">\xef\xbb\xbf \t\r\n\xc2\xa0" + manifest +
             "\xc2\xa0\n\xe3\x80\x80</script>",
         o, "T"},
        {"no-break space between tokens",
         "<script id=\"mvd-content\">{\"title\":\xc2\xa0\"T\"}</script>",
         {},
         ""},
        {"escaped slash", "<script id=\"mvd-content\">{\"title\": \"<\\/script>\"}</script>", o,
         "</script>"},
        {"unescaped closing tag in a string",
         "<script id=\"mvd-content\">{\"title\": \"</script>\"}</script>",
         {},
         ""},
        {"empty container", "<script id=\"mvd-content\"></script>", {}, ""},
        {"blank container", "<script id=\"mvd-content\"> \n\t </script>", {}, ""},
        {"character references",
         "<script id=\"mvd-content\">{&quot;title&quot;: 1}</script>",
         {},
         ""},
        {"null", "<script id=\"mvd-content\">null</script>", JsonKind::null, "null"},
        {"false", "<script id=\"mvd-content\">false</script>", JsonKind::boolean, "false"},
        {"zero", "<script id=\"mvd-content\">0</script>", JsonKind::number, "0"},
        {"negative zero", "<script id=\"mvd-content\">-0</script>", JsonKind::number, "0"},
        {"empty text", "<script id=\"mvd-content\">\"\"</script>", JsonKind::text, ""},
        {"true", "<script id=\"mvd-content\">true</script>", JsonKind::boolean, "true"},
        {"five", "<script id=\"mvd-content\"> 5 </script>", JsonKind::number, "5"},
        {"one letter", "<script id=\"mvd-content\">\"a\"</script>", JsonKind::text, "a"},
        {"empty list", "<script id=\"mvd-content\">[]</script>", JsonKind::list, ""},
        {"BOM and CR LF",
         "\xef\xbb\xbf<!doctype html>\r\n<html>\r\n<script id=\"mvd-content\">\r\n{\r\n"
         "\"title\": \"T\"\r\n}\r\n</script>\r\n</html>\r\n",
         o, "T"},
    };
    // SCOPED_TRACE labels any failure with the case name. The ASSERT stops a case before doc is
    // dereferenced when presence disagrees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = extract_manifest(c.document);
        ASSERT_EQ(doc.has_value(), c.kind.has_value());
        if (!doc) continue;
        EXPECT_EQ(doc->root().kind, *c.kind);
        EXPECT_EQ(describe(doc->root()), c.text);
    }
}

struct Missing {
    std::string name;
    std::string document;
    ExtractionProblem problem;
    // A byte offset into the whole document.
    std::size_t offset;
};

// The offsets point at the marker. In "<p></p><script id=..." the seven bytes of "<p></p>",
// "<script" and a space put the 'i' of id at 15. Without a leading <p></p> it sits at 8.
TEST(ExtractManifest, SaysWhichSearchFailedAndWhere) {
    using enum ExtractionProblem;
    const std::vector<Missing> cases = {
        {"no marker", "<p>x</p>", no_element, 0},
        {"single quotes", "<script id='mvd-content'>{}</script>", no_element, 0},
        {"no >", "<p></p><script id=\"mvd-content\"", start_tag_unclosed, 15},
        {"no closing tag", "<script id=\"mvd-content\">{}", element_unclosed, 8},
        {"upper-case closing tag", "<script id=\"mvd-content\">{}</SCRIPT>", element_unclosed, 8},
        // The offset of a JSON problem counts in the document, not in the manifest text.
        {"missing colon", "<script id=\"mvd-content\">\n{\"a\" 1}</script>", not_json, 31},
        {"trailing comma", "<script id=\"mvd-content\">[1,]</script>", not_json, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = extract_manifest(c.document);
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.error().problem, c.problem);
        EXPECT_EQ(doc.error().offset, c.offset);
        // For JSON problems the nested parser error carries the same document-relative offset.
        if (c.problem == not_json) {
            EXPECT_EQ(doc.error().json.offset, c.offset);
        }
    }
}

}  // namespace
}  // namespace tavrok
