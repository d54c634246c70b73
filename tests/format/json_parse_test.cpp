/*
 * Tests parse_json, which reads a JSON text, or a byte range of one, into a JsonDocument whose
 * root() is a JsonValue tagged with a JsonKind. On failure it returns an error holding a
 * JsonProblem and a byte offset counted from the start of the whole text. Values are read back
 * through to_text, text_of, items_of and member_of. The tests pin acceptance of each kind, the
 * problem and place of each rejection, rounding of numbers, and joining of escaped surrogate
 * pairs. They also cover multi-byte scanning, repeated names, parsing a range that outlives moves,
 * large lists and the MAX_JSON_DEPTH nesting limit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/json_value.h"

namespace tavrok {
namespace {

struct Accepted {
    std::string json;
    JsonKind kind;
    std::string text;  // to_text of the parsed value
};

TEST(ParseJson, AcceptsEveryKindOfValueAtTheTop) {
    const std::vector<Accepted> cases = {
        {"null", JsonKind::null, "null"},
        {"true", JsonKind::boolean, "true"},
        {"false", JsonKind::boolean, "false"},
        {"0", JsonKind::number, "0"},
        {"\"a\"", JsonKind::text, "a"},
        {"\"\"", JsonKind::text, ""},
        {"[]", JsonKind::list, ""},
        {"{}", JsonKind::object, "[object Object]"},
        {" \t\r\n 12 \n\t", JsonKind::number, "12"},
        {"[ 1 , \"b\" , [ ] , { } , true ]", JsonKind::list, "1,b,,[object Object],true"},
        {"{ \"k\" : [1, {\"x\": null}] , \"l\":{}}", JsonKind::object, "[object Object]"},
        {"\"tab\\tquote\\\"slash\\/back\\\\\"", JsonKind::text, "tab\tquote\"slash/back\\"},
        {"\"\\b\\f\\n\\r\"", JsonKind::text, "\b\f\n\r"},
        {"\"\x7f \xe2\x80\xa8 \xe2\x80\xa9\"", JsonKind::text, "\x7f \xe2\x80\xa8 \xe2\x80\xa9"},
        {"\"\\u0041\\u00e7\\u00E7\\u20AC\"", JsonKind::text, "A\xc3\xa7\xc3\xa7\xe2\x82\xac"},
        {"\"\\u0000\"", JsonKind::text, std::string(1, '\0')},
        {"\"long plain text that crosses several eight-byte steps \xc3\xa7\xc4\x9f\"",
         JsonKind::text, "long plain text that crosses several eight-byte steps \xc3\xa7\xc4\x9f"},
        {"\"12345678\\n12345678\\\"\"", JsonKind::text, "12345678\n12345678\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto doc = parse_json(c.json);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->root().kind, c.kind);
        EXPECT_EQ(to_text(doc->root()), c.text);
    }
}

struct Rejected {
    std::string json;
    JsonProblem problem;
    std::size_t offset;  // of the first byte that cannot be read, or the end
};

// gtest calls this to print a case. It shows only the JSON text, quoted and escaped, so control
// bytes stay readable.
void PrintTo(const Rejected& c, std::ostream* os) {
    *os << testing::PrintToString(c.json);
}

// The offset is the first byte that cannot be read. "[1,]" fails at 3, the ']' where a value must
// stand. "   " fails at 3, its end. A no-break space, \x0b and \x0c are not JSON whitespace, so
// parsing fails at 0. "01" reads 0 and then finds text after it at 1. "-Infinity" starts a number
// at 0. Bad literals report their first byte, escape problems the backslash, and control
// characters the raw byte.
TEST(ParseJson, RejectsWhatTheGrammarDoesNotAllowAndSaysWhereAndWhy) {
    using enum JsonProblem;
    const std::vector<Rejected> cases = {
        {"", value_expected, 0},
        {"   ", value_expected, 3},
        {"\xc2\xa0"
         "1",
         value_expected, 0},
        {"1\xc2\xa0", text_after_value, 1},
        {"[1,]", value_expected, 3},
        {"{\"a\":1,}", name_expected, 7},
        {"[1,,2]", value_expected, 3},
        {"[,1]", value_expected, 1},
        {"/* c */ 1", value_expected, 0},
        {"[1 // c\n]", comma_or_bracket_expected, 3},
        {"'a'", value_expected, 0},
        {"NaN", value_expected, 0},
        {"Infinity", value_expected, 0},
        {"-Infinity", bad_number, 0},
        {"01", text_after_value, 1},
        {"-01", text_after_value, 2},
        {".5", value_expected, 0},
        {"5.", bad_number, 0},
        {"5.e1", bad_number, 0},
        {"1e", bad_number, 0},
        {"1e+", bad_number, 0},
        {"+1", value_expected, 0},
        {"0x10", text_after_value, 1},
        {"- 1", bad_number, 0},
        {"True", value_expected, 0},
        {"NULL", value_expected, 0},
        {"nul", bad_literal, 0},
        {"[tru]", bad_literal, 1},
        {"truex", text_after_value, 4},
        {"1 2", text_after_value, 2},
        {"[1] x", text_after_value, 4},
        {"\"a\tb\"", control_character, 2},
        {"\"a\nb\"", control_character, 2},
        {"\"\\x41\"", bad_escape, 1},
        {"\"\\u12\"", bad_unicode_escape, 1},
        {"\"\\u12G4\"", bad_unicode_escape, 1},
        {"\"\\U0041\"", bad_escape, 1},
        {"\"\\'\"", bad_escape, 1},
        {"\"unterminated", unclosed_text, 13},
        {"\"ends in a backslash\\", unclosed_text, 21},
        {"[\"a\\u00e7\", \"b", unclosed_text, 14},
        {"[1", comma_or_bracket_expected, 2},
        {"{\"a\":1", comma_or_brace_expected, 6},
        {"{\"a\" 1}", colon_expected, 5},
        {"{\"a\"\n:1, \"b\"\t\"c\"}", colon_expected, 13},
        {"{\"a\":}", value_expected, 5},
        {"{a:1}", name_expected, 1},
        {"{1:1}", name_expected, 1},
        {"[1}", comma_or_bracket_expected, 2},
        {"{\"a\":1]", comma_or_brace_expected, 6},
        {"]", value_expected, 0},
        {"\x0b"
         "1",
         value_expected, 0},
        {"\x0c"
         "1",
         value_expected, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        const auto parsed = parse_json(c.json);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().problem, c.problem);
        EXPECT_EQ(parsed.error().offset, c.offset);
    }
}

struct NumberCase {
    std::string json;
    double value;
};

// Out of range means infinity or signed zero, never an error. "2.4703282292062328e-324" rounds up
// to the smallest subnormal while "...327" rounds down to zero. An exponent too long for any
// integer type still gives inf or -0.0.
TEST(ParseJson, ReadsNumbersAsTheNearestDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<NumberCase> cases = {
        {"0", 0.0},
        {"-0", -0.0},
        {"-0.0", -0.0},
        {"0e5", 0.0},
        {"1", 1.0},
        {"-2.5", -2.5},
        {"1E+3", 1000.0},
        {"1e-3", 0.001},
        {"123.456e5", 12345600.0},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0},
        {"9999999999999999999", 1e19},
        {"18446744073709551616", 18446744073709551616.0},
        {"123456789012345678901", 123456789012345678901.0},
        {"5e-324", 5e-324},
        {"2.4703282292062328e-324", 5e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1.7976931348623159e308", inf},
        {"1e99999999999999999999", inf},
        {"100000000000000000000000000000e-10", 1e19},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"2.4703282292062327e-324", 0.0},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"-1e-99999999999999999999", -0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto doc = parse_json(c.json);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->root().kind, JsonKind::number);
        // Bit patterns are compared so that -0.0 and 0.0 count as different.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(doc->root().number),
                  std::bit_cast<std::uint64_t>(c.value));
    }
}

// Digits are taken up to eight at a time, so runs of every length, at the end of the text or
// followed by more, must read as the correctly rounded conversion of the whole number reads them.
TEST(ParseJson, ReadsDigitRunsOfEveryLength) {
    // For example, whole = 3, fraction = 7 and "e5" build "907.00129071992e5". The "0012" keeps
    // leading fraction zeros in play.
    const std::string digits = "9071992547409931234567890123";
    for (std::size_t whole = 1; whole <= 24; ++whole) {
        for (const std::size_t fraction : {0, 1, 7, 8, 9, 12, 19, 23}) {
            for (const std::string_view exponent : {"", "e5", "E-300", "e+280"}) {
                std::string number = digits.substr(0, whole);
                if (fraction > 0) number.append(".").append("0012").append(digits, 0, fraction);
                number.append(exponent);
                SCOPED_TRACE(number);
                double expected = 0;
                std::from_chars(number.data(), number.data() + number.size(), expected);
                // Each number is tried bare, followed by more text inside a list, and negated. The
                // magnitude must match from_chars in every form.
                for (const std::string& json : {number, "[" + number + ",1]", "-" + number}) {
                    const auto doc = parse_json(json);
                    ASSERT_TRUE(doc) << json;
                    const JsonValue& v =
                        doc->root().kind == JsonKind::list ? items_of(doc->root())[0] : doc->root();
                    EXPECT_EQ(std::abs(v.number), expected) << json;
                }
            }
        }
    }
}

struct TextCase {
    std::string json;
    std::string bytes;  // the stored text, generalized UTF-8
    // Counted as in UTF-16: the four-byte case counts 2.
    std::size_t length;
};

TEST(ParseJson, StoresEachEscapedCodeUnitAndJoinsOnlyAdjacentPairs) {
    const std::vector<TextCase> cases = {
        {"\"\\u00e7\"", "\xc3\xa7", 1},
        {"\"\\uD83D\\uDE00\"", "\xf0\x9f\x98\x80", 2},
        {"\"\\ud83d\\ude00\"", "\xf0\x9f\x98\x80", 2},
        {"\"\xf0\x9f\x98\x80\"", "\xf0\x9f\x98\x80", 2},
        {"\"\\uD83D\"", "\xed\xa0\xbd", 1},
        {"\"\\uDE00\"", "\xed\xb8\x80", 1},
        {"\"\\uDE00\\uD83D\"", "\xed\xb8\x80\xed\xa0\xbd", 2},
        {"\"\\uD83Dx\\uDE00\"", "\xed\xa0\xbdx\xed\xb8\x80", 3},
        {"\"\\uD83D\\u0041\"",
         "\xed\xa0\xbd"
         "A",
         2},
        {"\"\\uD83D\\n\"", "\xed\xa0\xbd\n", 2},
        {"\"\\uD83D\\uD83D\\uDE00\"", "\xed\xa0\xbd\xf0\x9f\x98\x80", 3},
        {"\"\\uDBFF\\uDFFF\"", "\xf4\x8f\xbf\xbf", 2},
        {"\"\\uD800\\uDC00\"", "\xf0\x90\x80\x80", 2},
        {"\"\\uD83D", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto doc = parse_json(c.json);
        if (c.bytes.empty()) {
            EXPECT_FALSE(doc);
            continue;
        }
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->root().kind, JsonKind::text);
        EXPECT_EQ(text_of(doc->root()), c.bytes);
        EXPECT_EQ(text_length(text_of(doc->root())), c.length);
    }
}

// Strings are scanned many bytes at a time: random texts with the bytes that end a plain run
// (quotation mark, backslash, control characters) and their neighbours at every offset, written
// as JSON by a plain byte-by-byte writer, must read back as themselves; the same texts with a
// raw control character left in must be refused.
TEST(ParseJson, ReadsRandomStringsAsAPlainWriterWroteThem) {
    const std::vector<std::string> pieces = {"\"",
                                             "\\",
                                             "\x1F",
                                             " ",
                                             "!",
                                             "\x7F",
                                             "/",
                                             "a",
                                             "b",
                                             "\n",
                                             "\xC3\xA7",
                                             "\x01",
                                             "#",
                                             "]",
                                             "\x1E",
                                             "\r",
                                             "\xF0\x9F\x98\x80"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t n = random() % 60; n > 0; --n) text += pieces[random() % pieces.size()];
        std::string json = "\"";
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                json += escape;
            } else {
                json += c;
            }
        }
        json += '"';
        const auto doc = parse_json(json);
        ASSERT_TRUE(doc) << testing::PrintToString(json);
        ASSERT_EQ(text_of(doc->root()), text) << testing::PrintToString(json);

        std::string raw = json;
        // The position runs from 1 to the closing quote's index, so the byte always lands inside
        // the string. It becomes either a raw control character or a break in an escape, and both
        // must be refused.
        raw.insert(1 + random() % (raw.size() - 1), 1, static_cast<char>(random() % 0x20));
        EXPECT_FALSE(parse_json(raw)) << testing::PrintToString(raw);
    }
}

TEST(ParseJson, RepeatedNameReadsAsItsLastValue) {
    const auto doc = parse_json(R"({"a": 1, "b": true, "a": 2, "\u0061": 3, "c": {"a": 4}})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(to_text(*member_of(doc->root(), "a")), "3");
    EXPECT_EQ(to_text(*member_of(doc->root(), "b")), "true");
    EXPECT_EQ(to_text(*member_of(*member_of(doc->root(), "c"), "a")), "4");
}

TEST(ParseJson, ReadsOnlyTheGivenRangeAndOutlivesMoves) {
    std::string source = "<x>  [\"view\", \"esc\\u0061ped\", {\"k\": \"v\"}]  </x>";
    // [begin, end) covers just the bracketed list, skipping the markup on either side.
    const std::size_t begin = source.find('['), end = source.rfind(']') + 1;
    JsonDocument moved;
    {
        auto doc = parse_json(source, begin, end);
        ASSERT_TRUE(doc);
        // The document is moved out and its original destroyed before use, so the values must not
        // depend on that object. The escaped text comes back decoded.
        moved = std::move(*doc);
    }
    EXPECT_EQ(to_text(moved.root()), "view,escaped,[object Object]");
    EXPECT_EQ(to_text(*member_of(items_of(moved.root())[2], "k")), "v");

    // The whole source is not JSON, a reversed range is refused, and an end past the text is
    // refused.
    EXPECT_FALSE(parse_json(source, 0, source.size()));
    EXPECT_FALSE(parse_json(source, end, begin));
    EXPECT_FALSE(parse_json(source, begin, source.size() + 1));
    // Offsets count from the start of the whole text.
    EXPECT_EQ(parse_json(source, 3, 3).error().offset, 3u);
    EXPECT_EQ(parse_json(source, 0, source.size()).error().offset, 0u);
}

TEST(ParseJson, KeepsLargeListsWhole) {
    std::string json = "[";
    constexpr int count = 200000;
    // Each step adds a number and an object, giving 400000 items. Every third number has a .5
    // fraction.
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        json.append(n).append(i % 3 == 0 ? ".5," : ",");
        json.append("{\"n\":\"t").append(n).append("\"}").append(i + 1 < count ? "," : "]");
    }
    const auto doc = parse_json(json);
    ASSERT_TRUE(doc);
    const auto items = items_of(doc->root());
    ASSERT_EQ(items.size(), 2u * count);
    // Samples every 9973rd pair instead of checking all 200000.
    for (int i = 0; i < count; i += 9973) {
        EXPECT_EQ(items[2 * i].number, i + (i % 3 == 0 ? 0.5 : 0.0));
        EXPECT_EQ(text_of(*member_of(items[2 * i + 1], "n")),
                  std::string("t").append(std::to_string(i)));
    }
}

// For example, (2, "7") gives "[[7]]".
std::string nested_lists(std::size_t depth, std::string_view core) {
    std::string text(depth, '[');
    text += core;
    text.append(depth, ']');
    return text;
}

TEST(ParseJson, NestsAsDeepAsTheLimitAndNoDeeper) {
    for (const std::string_view core : {"", "7", "{}"}) {
        SCOPED_TRACE(core);
        // The object counts as one more level, so it allows one list fewer.
        const std::size_t limit = core == "{}" ? MAX_JSON_DEPTH - 1 : MAX_JSON_DEPTH;
        const auto deepest = parse_json(nested_lists(limit, core));
        ASSERT_TRUE(deepest);
        EXPECT_EQ(to_text(deepest->root()), core == "{}" ? "[object Object]" : std::string(core));
        EXPECT_FALSE(parse_json(nested_lists(limit + 1, core)));
    }
    std::string objects;
    // Objects nested MAX_JSON_DEPTH deep with a number innermost are accepted, the same limit as
    // lists with a scalar.
    for (std::size_t i = 0; i < MAX_JSON_DEPTH; ++i) objects += "{\"a\":";
    objects += "1";
    objects.append(MAX_JSON_DEPTH, '}');
    EXPECT_TRUE(parse_json(objects));
}

TEST(ParseJson, FailsCleanlyOnAMillionNestedBrackets) {
    // Both the balanced and the unclosed million-deep input must come back as a failure.
    EXPECT_FALSE(parse_json(nested_lists(1'000'000, "")));
    EXPECT_FALSE(parse_json(std::string(1'000'000, '[')));
}

}  // namespace
}  // namespace tavrok
