// The open flow from a document's text to the state the viewer shows.
#include "viewer/load_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "format/text_file.h"

namespace tavrok {
namespace {

// Wraps a manifest in the script element with id mvd-content after some ordinary markup; the
// loader looks for the manifest there, since text without it yields the no-manifest message.
std::string document(const std::string& manifest) {
    return "<!doctype html><p>x</p><script type=\"application/json\" id=\"mvd-content\">" +
           manifest + "</script>";
}

// Smallest manifest the tests treat as valid: the expected schema string, a lang of at least 2
// characters, mode sealed, a title and an empty blocks array.
const std::string SOUND =
    R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"Rapor","blocks":[]})";

struct ErrorCase {
    std::string text;  // the whole document
    std::string message;
};

// Lets gtest show a failing parameter as the quoted document text instead of raw bytes; the
// message is left out.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
}

class LoadDocumentError : public testing::TestWithParam<ErrorCase> {};

// Manifest problems are not failures of load_document: the result still holds a value, and that
// value is the ErrorState alternative.
TEST_P(LoadDocumentError, EndsInTheErrorStateWithItsMessage) {
    auto state = load_document(GetParam().text, "a.mvd");
    ASSERT_TRUE(state.has_value()) << state.error().description;
    const auto* error = std::get_if<ErrorState>(&*state);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, GetParam().message);
}

// Every case here gets the same message: no script element, empty text, the scalars false, 0, null
// and an empty string, and truncated JSON.
INSTANTIATE_TEST_SUITE_P(
    NoManifest, LoadDocumentError,
    testing::Values(ErrorCase{"<p>no manifest here</p>", "Geçerli MVD manifest bulunamadı."},
                    ErrorCase{"", "Geçerli MVD manifest bulunamadı."},
                    ErrorCase{document("false"), "Geçerli MVD manifest bulunamadı."},
                    ErrorCase{document("0"), "Geçerli MVD manifest bulunamadı."},
                    ErrorCase{document("null"), "Geçerli MVD manifest bulunamadı."},
                    ErrorCase{document("\"\""), "Geçerli MVD manifest bulunamadı."},
                    ErrorCase{document("{\"schema\":"), "Geçerli MVD manifest bulunamadı."}));

// Unlike the scalars above, an array reaches validation and is told it must be an object; issues
// are joined with " · " in field order, and only the block lacking type is flagged, so a quote
// block passes this stage.
INSTANTIATE_TEST_SUITE_P(
    Rejected, LoadDocumentError,
    testing::Values(
        ErrorCase{document("[1]"), "Manifest nesne olmalı."},
        ErrorCase{document("{}"),
                  "Beklenen movra/mvd/1.0. · lang en az 2 karakter olmalı. · mode şunlardan biri "
                  "olmalı: sealed, linked. · title zorunlu. · blocks dizi olmalı."},
        ErrorCase{document(R"({"schema":"movra/mvd/1.0","lang":"t","mode":"x","title":"T",)"
                           R"("blocks":[{"type":"quote"},{}]})"),
                  "lang en az 2 karakter olmalı. · mode şunlardan biri olmalı: sealed, linked. · "
                  "Her blok type alanı içermeli."}));

// Validation passes because the block has a type; the bad row is found only when rendering, and
// that failure is returned as the error, not as an ErrorState, with a path down to the row.
TEST(LoadDocument, PassesARenderFailureOut) {
    const auto state = load_document(
        document(R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"T",)"
                 R"("blocks":[{"type":"table","rows":["abc"]}]})"),
        "a.mvd");
    ASSERT_FALSE(state.has_value());
    EXPECT_EQ(state.error().description, "blocks[0].rows[0]: Tablo satırı dizi olmalı.");
}

TEST(LoadDocument, IsReadyWithTheTitleThePageAndTheLabel) {
    auto state = load_document(document(SOUND), "rapor.mvd");
    ASSERT_TRUE(state.has_value()) << state.error().description;
    const auto* ready = std::get_if<ReadyState>(&*state);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->label, "rapor.mvd");
    EXPECT_EQ(ready->title, "Rapor");
    // Without blocks or subtitle the page is the smallest one: 41 lines, the title in 7 and 35.
    const std::string& page = ready->html;
    EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"tr\">\n")) << page;
    EXPECT_NE(page.find("\n<title>Rapor</title>\n"), std::string::npos);
    EXPECT_NE(page.find("\n<h1 class=\"mvd-title\">Rapor</h1>\n"), std::string::npos);
    // Counts newlines, so 40 here means 41 lines.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 40);
    EXPECT_TRUE(page.ends_with("\n</body>\n</html>"));
}

// process_document stops before rendering and keeps the structured issues: a numeric schema is
// reported at "schema", and the number 5 in blocks at "blocks[1].type", while an unknown type "x"
// is not an issue here.
TEST(ProcessDocument, KeepsTheIssuesWithTheirPaths) {
    const DocumentOutcome outcome = process_document(document(R"({"schema":1,"lang":"tr",)"
                                                              R"("mode":"sealed","title":"T",)"
                                                              R"("blocks":[{"type":"x"},5]})"));
    const auto* rejected = std::get_if<ManifestRejected>(&outcome);
    ASSERT_NE(rejected, nullptr);
    ASSERT_EQ(rejected->issues.size(), 2u);
    EXPECT_EQ(rejected->issues[0].path, "schema");
    EXPECT_EQ(rejected->issues[1].path, "blocks[1].type");
    EXPECT_EQ(issues_message(rejected->issues),
              "Beklenen movra/mvd/1.0. · Her blok type alanı içermeli.");
}

// The example documents, read from disk as the viewer reads them.
struct ExampleCase {
    const char* file;
    // Whether the file is expected to end in ReadyState rather than another state.
    bool ready;
};

class LoadExample : public testing::TestWithParam<ExampleCase> {};

TEST_P(LoadExample, OpensAsExpected) {
    // TAVROK_SOURCE_DIR is a string literal macro joined with "/examples/", so the files are read
    // from the source tree.
    const auto text = read_utf8_file(std::string(TAVROK_SOURCE_DIR "/examples/") + GetParam().file);
    ASSERT_TRUE(text.has_value()) << text.error();
    const auto state = load_document(*text, GetParam().file);
    ASSERT_TRUE(state.has_value()) << state.error().description;
    // hatali.mvd must still load without error, but into a state other than ReadyState.
    EXPECT_EQ(std::holds_alternative<ReadyState>(*state), GetParam().ready);
}

INSTANTIATE_TEST_SUITE_P(Examples, LoadExample,
                         testing::Values(ExampleCase{"rapor.mvd", true},
                                         ExampleCase{"not.mvd", true},
                                         ExampleCase{"duyuru.mvd", true},
                                         ExampleCase{"hatali.mvd", false}));

}  // namespace
}  // namespace tavrok
