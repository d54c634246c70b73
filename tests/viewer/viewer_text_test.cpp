// The texts the viewer makes: file labels, and the state as the shell page receives it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "format/json_value.h"
#include "format/json_write.h"
#include "format/utf8.h"
#include "viewer/file_label.h"
#include "viewer/state_json.h"

namespace tavrok {
namespace {

struct LabelCase {
    const char* path;
    const char* label;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.path);
}

class FileLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(FileLabel, IsTheTextAfterTheLastSeparator) {
    EXPECT_EQ(file_label(GetParam().path), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileLabel,
                         ::testing::Values(LabelCase{"C:\\Belgeler\\rapor.mvd", "rapor.mvd"},
                                           LabelCase{"/Users/ali/rapor.mvd", "rapor.mvd"},
                                           LabelCase{"rapor.mvd", "rapor.mvd"}, LabelCase{"", ""},
                                           LabelCase{"/home/ali/", ""},
                                           LabelCase{"C:\\Belgeler\\", ""}, LabelCase{"/", ""},
                                           LabelCase{"a/b\\c.mvd", "c.mvd"},
                                           LabelCase{"a\\b/c.mvd", "c.mvd"},
                                           LabelCase{"./ş/çay ılık.mvd", "çay ılık.mvd"},
                                           LabelCase{"//sunucu/pay/x.MVD", "x.MVD"}));

struct JsonStringCase {
    std::string text;
    std::string json;
};

void PrintTo(const JsonStringCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.text);
}

class JsonString : public ::testing::TestWithParam<JsonStringCase> {};

TEST_P(JsonString, EscapesWhatAJsonStringCannotHold) {
    std::string out = "x";
    append_json_string(out, GetParam().text);
    EXPECT_EQ(out, "x" + GetParam().json);
    const auto parsed = parse_json(out.substr(1));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(text_of(parsed->root()), GetParam().text) << "reads back as the same text";
}

// A JSON text that carries another as a string holds the string's JSON, escaped once more.
TEST_P(JsonString, EscapedAgainReadsBackAsTheJson) {
    std::string out = "x";
    append_json_string_escaped_again(out, GetParam().text);
    EXPECT_EQ(out.size() - 1, json_string_escaped_again_size(GetParam().text));
    const auto parsed = parse_json("\"" + out.substr(1) + "\"");
    ASSERT_TRUE(parsed) << out;
    EXPECT_EQ(text_of(parsed->root()), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonString,
                         ::testing::Values(JsonStringCase{"", R"("")"},
                                           JsonStringCase{"düz metin", R"("düz metin")"},
                                           JsonStringCase{"a\"b\\c/d", R"("a\"b\\c/d")"},
                                           JsonStringCase{"\b\f\n\r\t", R"("\b\f\n\r\t")"},
                                           JsonStringCase{std::string("\0\x01\x1f\x7f", 4),
                                                          "\"\\u0000\\u0001\\u001f\x7f\""},
                                           JsonStringCase{"\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xaa",
                                                          "\"\\u2028|\\u2029|\xe2\x80\xaa\""},
                                           JsonStringCase{"</script><!--", R"("</script><!--")"},
                                           JsonStringCase{"son\xe2\x80\xa8", R"("son\u2028")"}));

std::string_view wtf8_lone_surrogate = "\xed\xa0\x80";  // U+D800 on its own

// A title as the manifest holds it, read from its JSON text.
std::string title_of(std::string_view title_json) {
    auto parsed = parse_json(std::string(title_json));
    EXPECT_TRUE(parsed && is_text(parsed->root()));
    return parsed ? to_text(parsed->root()) : std::string();
}

TEST(StateJson, IdleAndErrorStates) {
    EXPECT_EQ(state_json(IdleState{}), R"({"status":"idle"})");
    EXPECT_EQ(state_json(ErrorState{"Dosya açılamadı."}),
              R"({"status":"error","message":"Dosya açılamadı."})");
    EXPECT_EQ(state_json(ErrorState{"a\"<b>\n" + std::string(wtf8_lone_surrogate) + "z"}),
              "{\"status\":\"error\",\"message\":\"a\\\"<b>\\n\xef\xbf\xbdz\"}");
}

TEST(StateJson, ReadyStateCarriesPageLabelAndTitle) {
    const ViewState ready =
        ReadyState{title_of(R"("<i>Rapor</i> & \"özet\" \ud800")"),
                   "<!doctype html>\n<p class=\"x\">" + std::string(wtf8_lone_surrogate) + "</p>",
                   "r\\a.mvd", "C:\\r\\a.mvd"};
    const auto json = state_json(ready);
    EXPECT_EQ(
        json,
        "{\"status\":\"ready\",\"html\":\"<!doctype html>\\n<p class=\\\"x\\\">\xef\xbf\xbd</p>\","
        "\"label\":\"r\\\\a.mvd\",\"title\":\"<i>Rapor</i> & \\\"özet\\\" \xef\xbf\xbd\"}");
    EXPECT_TRUE(is_valid_utf8(json));
}

// The state as a string of the message that carries it: what quoting state_json's text would give,
// written without it.
TEST(StateJson, AsAJsonStringIsTheQuotedStateJson) {
    const ViewState states[] = {
        IdleState{},
        ErrorState{"a\"<b>\n" + std::string(wtf8_lone_surrogate) + "z"},
        ReadyState{title_of(R"("<i>Rapor</i> & \"özet\" \ud800")"),
                   "<!doctype html>\n<p class=\"x\">\\ \t" + std::string(wtf8_lone_surrogate) +
                       "\xe2\x80\xa8</p>",
                   "r\\a.mvd", "C:\\r\\a.mvd"},
    };
    for (const ViewState& state : states) {
        std::string out = "x";
        append_state_json_string(out, state);
        const std::string quoted = json_string(state_json(state));
        EXPECT_EQ(out, "x" + quoted);
        EXPECT_EQ(state_json_string_size(state), quoted.size());
        EXPECT_TRUE(is_valid_utf8(out));
    }
}

}  // namespace
}  // namespace tavrok
