#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "format/json_value.h"

namespace tavrok {
namespace {

JsonValue number(double d) {
    JsonValue v;
    v.kind = JsonKind::number;
    v.number = d;
    return v;
}

JsonValue boolean(bool b) {
    JsonValue v;
    v.kind = JsonKind::boolean;
    v.boolean = b;
    return v;
}

// Parsed values for the tables; the documents stay alive for the whole test.
class Values : public ::testing::Test {
  protected:
    JsonValue parse(const std::string& json) {
        auto doc = parse_json(json);
        EXPECT_TRUE(doc) << json;
        if (!doc) return json_absent();
        docs_.push_back(std::move(*doc));
        return docs_.back().root();
    }

  private:
    std::vector<JsonDocument> docs_;
};

struct Conversion {
    std::string json;
    std::string text;
};

TEST_F(Values, ToTextOfWrittenNumbersAndValues) {
    const std::vector<Conversion> cases = {
        {"0", "0"},
        {"-0", "0"},
        {"0.0", "0"},
        {"1.0", "1"},
        {"12.50", "12.5"},
        {"-2.5", "-2.5"},
        {"1E+3", "1000"},
        {"123.456e5", "12345600"},
        {"1e20", "100000000000000000000"},
        {"1e21", "1e+21"},
        {"123456789012345678901", "123456789012345680000"},
        {"9007199254740993", "9007199254740992"},
        {"0.000001", "0.000001"},
        {"0.0000001", "1e-7"},
        {"123e-20", "1.23e-18"},
        {"1e400", "Infinity"},
        {"-1e400", "-Infinity"},
        {"5e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"-1.7976931348623157e308", "-1.7976931348623157e+308"},
        {"0.1", "0.1"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"999999999999999900000", "999999999999999900000"},
        {"1.5e21", "1.5e+21"},
        {"0.0000015", "0.0000015"},
        {"5e-7", "5e-7"},
        {"1.25e-7", "1.25e-7"},
        {"123.456", "123.456"},
        {"-0.001", "-0.001"},
        {"1e100", "1e+100"},
        {"4.35", "4.35"},
        // Around the quick path for decimals of up to 15 significant digits.
        {"99999999999999.9", "99999999999999.9"},
        {"123456789.123456", "123456789.123456"},
        {"1234567890.1234567", "1234567890.1234567"},
        {"0.1234567890123456", "0.1234567890123456"},
        {"7.000000000000001", "7.000000000000001"},
        {"100000000000000.5", "100000000000000.5"},
        {"0.000123", "0.000123"},
        {"0.000001234567890123", "0.000001234567890123"},
        {"2.675", "2.675"},
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        {"\"text \\u00e7\"", "text \xc3\xa7"},
        {"{}", "[object Object]"},
        {"{\"a\": [1]}", "[object Object]"},
        {"[]", ""},
        {"[[]]", ""},
        {"[null]", ""},
        {"[null, null]", ","},
        {"[1,[2,3],null,\"a\"]", "1,2,3,,a"},
        {"[1,[],2]", "1,,2"},
        {"[[1,[2,[null,3]]],{},false,-0]", "1,2,,3,[object Object],false,0"},
        {"[\"a\", \"\"]", "a,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(to_text(parse(c.json)), c.text);
    }
    EXPECT_EQ(to_text(json_absent()), "undefined");
    EXPECT_EQ(to_text(json_null()), "null");
    EXPECT_EQ(to_text(number(std::numeric_limits<double>::quiet_NaN())), "NaN");
}

TEST_F(Values, AppendTextAddsToWhatIsThere) {
    std::string out = "x=";
    append_text(out, parse("[1.5,[\"y\"]]"));
    append_text(out, json_absent());
    EXPECT_EQ(out, "x=1.5,yundefined");
}

TEST_F(Values, ToTextFlattensTheDeepestListWithoutRecursion) {
    std::string json(MAX_JSON_DEPTH - 1, '[');
    json += "[1],2";
    json.append(MAX_JSON_DEPTH - 1, ']');
    EXPECT_EQ(to_text(parse(json)), "1,2");
}

TEST_F(Values, KindTests) {
    struct Case {
        JsonValue value;
        bool object, list, text, nullish;
    };
    const std::vector<Case> cases = {
        {json_absent(), false, false, false, true},   {json_null(), false, false, false, true},
        {boolean(false), false, false, false, false}, {number(0), false, false, false, false},
        {json_text(""), false, false, true, false},   {parse("[]"), false, true, false, false},
        {parse("{}"), true, false, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(is_plain_object(cases[i].value), cases[i].object);
        EXPECT_EQ(is_list(cases[i].value), cases[i].list);
        EXPECT_EQ(is_text(cases[i].value), cases[i].text);
        EXPECT_EQ(is_nullish(cases[i].value), cases[i].nullish);
    }
}

TEST_F(Values, Presence) {
    struct Case {
        JsonValue value;
        bool present;
    };
    const std::vector<Case> cases = {
        {json_absent(), false},   {json_null(), false},       {boolean(false), false},
        {boolean(true), true},    {number(0), false},         {parse("-0"), false},
        {parse("1e-400"), false}, {number(5e-324), true},     {number(-1), true},
        {parse("1e400"), true},   {parse("-1e400"), true},    {json_text(""), false},
        {json_text("0"), true},   {json_text("false"), true}, {json_text(" "), true},
        {parse("[]"), true},      {parse("[[]]"), true},      {parse("{}"), true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(is_present(cases[i].value), cases[i].present);
    }
}

TEST_F(Values, MemberOf) {
    const JsonValue object = parse(R"({"type": "markdown", "n": null, "": 1})");
    EXPECT_EQ(to_text(*member_of(object, "type")), "markdown");
    EXPECT_EQ(member_of(object, "n")->kind, JsonKind::null);
    EXPECT_EQ(to_text(*member_of(object, "")), "1");
    EXPECT_EQ(member_of(object, "Type")->kind, JsonKind::absent);
    EXPECT_EQ(member_of(object, "typ")->kind, JsonKind::absent);
    for (const JsonValue& v :
         {json_text("type"), number(1), boolean(true), parse("[\"type\"]"), parse("{}")}) {
        const auto read = member_of(v, "type");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, JsonKind::absent);
    }
    EXPECT_FALSE(member_of(json_null(), "type"));
    EXPECT_FALSE(member_of(json_absent(), "type"));
}

TEST_F(Values, ValueOr) {
    struct Case {
        JsonValue value, fallback;
        std::string text;
    };
    const std::vector<Case> cases = {
        {boolean(false), json_text("x"), "false"}, {json_absent(), json_text("info"), "info"},
        {json_null(), json_text(""), ""},          {json_null(), json_text("info"), "info"},
        {json_text(""), json_text("info"), ""},    {number(0), json_text("info"), "0"},
        {parse("[]"), json_text("info"), ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const JsonValue result = value_or(cases[i].value, cases[i].fallback);
        EXPECT_EQ(result.kind, is_nullish(cases[i].value) ? JsonKind::text : cases[i].value.kind);
        EXPECT_EQ(to_text(result), cases[i].text);
    }
}

TEST(TrimWhitespace, RemovesEachOfTheSpacesFromBothEnds) {
    const std::vector<std::string> spaces = {
        "\t",           "\n",           "\x0b",
        "\x0c",         "\r",           " ",
        "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80",
        "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83",
        "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
        "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89",
        "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9",
        "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80",
        "\xef\xbb\xbf",
    };
    ASSERT_EQ(spaces.size(), 25u);
    for (const auto& s : spaces) {
        SCOPED_TRACE(testing::PrintToString(s));
        EXPECT_EQ(trim_whitespace(s + s + "a" + s + "b" + s), "a" + s + "b");
        EXPECT_EQ(trim_whitespace(s), "");
    }
}

TEST(TrimWhitespace, LeavesOtherCharactersAlone) {
    const std::vector<std::string> kept = {
        "\xc2\x85",      // U+0085 next line
        "\xe1\xa0\x8e",  // U+180E Mongolian vowel separator
        "\xe2\x80\x8b",  // U+200B zero width space
        "\x1f",         std::string(1, '\0'), "\xe2\x80\x8c", "\xe2\x80\xa7",
        "\xe2\x80\xb0", "\xe2\x81\xa0",       "\xe3\x80\x81", "\xef\xbb\xbe",
        "\xed\xa0\x80", "\xc2\xa1",           "\xe1\x9a\x81",
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(testing::PrintToString(k));
        const std::string text = " " + k + "x" + k + "\t";
        EXPECT_EQ(trim_whitespace(text), k + "x" + k);
    }
}

TEST(TrimWhitespace, Examples) {
    EXPECT_EQ(trim_whitespace("\xc2\xa0\xe3\x80\x80title\xef\xbb\xbf"), "title");
    EXPECT_EQ(trim_whitespace(""), "");
    EXPECT_EQ(trim_whitespace("  a  b  "), "a  b");
    EXPECT_EQ(trim_whitespace("\xc3\xa7"), "\xc3\xa7");
    EXPECT_EQ(trim_whitespace("\xf0\x9f\x98\x80 "), "\xf0\x9f\x98\x80");
    EXPECT_EQ(trim_whitespace(" \xa0"), "\xa0");
}

TEST(TextLength, CountsUtf16CodeUnits) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"ab", 2},
        {"\xc3\xa9", 1},
        {"e\xcc\x81", 2},
        {"\xe2\x82\xac", 1},
        {"\xf0\x9f\x98\x80", 2},
        {"\xed\xa0\xbd", 1},
        {std::string("a\0b", 3), 3},
        {"T\xc3\xbcrk\xc3\xa7"
         "e",
         6},
    };
    for (const auto& [text, length] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(text_length(text), length);
    }
}

}  // namespace
}  // namespace tavrok
