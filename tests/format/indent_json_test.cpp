// The indented form of a JSON text: laid out a member or element a line, every token as written.
#include "format/indent_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrok {
namespace {

TEST(IndentJson, PutsEachMemberAndElementOnALineAndCopiesEveryToken) {
    const struct {
        std::string json;
        std::string indented;
    } cases[] = {
        {"5", "5"},
        {" \"a\" ", "\"a\""},
        {"{}", "{}"},
        {"[ ]", "[]"},
        {R"({"a":1,"b":[true,null,{}],"c":{"d":[]}})",
         "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null,\n    {}\n  ],\n  \"c\": {\n"
         "    \"d\": []\n  }\n}"},
        // Tokens stay as written: escapes, exponents, a repeated name, brackets inside texts.
        {"{\"a\" : \"\\\\\",\r\n\t\"a\":\"\\\"]}, [\\u003c\",\"n\":-1.50E+3}",
         "{\n  \"a\": \"\\\\\",\n  \"a\": \"\\\"]}, [\\u003c\",\n  \"n\": -1.50E+3\n}"},
    };
    for (const auto& c : cases) EXPECT_EQ(indent_json(c.json), c.indented) << c.json;
}

}  // namespace
}  // namespace tavrok
