// Reading what a page asks of the native dialogs.
#include <gtest/gtest.h>

#include <string>

#include "host/core/dialog_request.h"

namespace tavrok {
namespace {

Expected<FileDialogRequest, std::string> file_request(std::string_view json) {
    Expected<JsonDocument, JsonError> args = parse_json(std::string(json));
    EXPECT_TRUE(args) << json;
    return read_file_dialog_request(args->root());
}

TEST(FileDialogRequest, ReadsSingleSelectionWithNamedFilters) {
    auto request = file_request(
        R"({"multiple":false,"filters":[{"name":"Movra Document","extensions":["mvd"]},)"
        R"({"name":"Metin \ud800","extensions":["txt","md"]}]})");
    ASSERT_TRUE(request);
    ASSERT_EQ(request->filters.size(), 2u);
    EXPECT_EQ(request->filters[0].name, "Movra Document");
    EXPECT_EQ(request->filters[0].extensions, std::vector<std::string>{"mvd"});
    EXPECT_EQ(request->filters[1].name, "Metin \xEF\xBF\xBD");
    EXPECT_EQ(request->filters[1].extensions, (std::vector<std::string>{"txt", "md"}));
    EXPECT_TRUE(file_request("{}"));
    EXPECT_TRUE(file_request(R"({"title":"Seç","filters":[]})"));
}

TEST(FileDialogRequest, RefusesWhatTheDialogDoesNotOffer) {
    for (std::string_view json : {
             R"([])",
             R"({"multiple":true})",
             R"({"multiple":"no"})",
             R"({"title":1})",
             R"({"filters":{}})",
             R"({"filters":[{"name":"x"}]})",
             R"({"filters":[{"extensions":["mvd"]}]})",
             R"({"filters":[{"name":"x","extensions":"mvd"}]})",
             R"({"filters":[{"name":"x","extensions":[""]}]})",
             R"({"filters":[{"name":"x","extensions":["*"]}]})",
             R"({"filters":[{"name":"x","extensions":["m[v]d"]}]})",
             R"({"filters":[{"name":"x","extensions":["../mvd"]}]})",
             R"({"filters":[{"name":"x","extensions":[7]}]})",
             R"({"filters":[null]})",
         }) {
        EXPECT_FALSE(file_request(json)) << json;
    }
}

// The dialog lists a document the command line would open, and no name in another letter case.
TEST(ExtensionPatterns, AllLowerAndAllUpperCase) {
    struct Case {
        std::string_view extension;
        std::vector<std::string> patterns;
    };
    const Case cases[] = {
        {"mvd", {"*.mvd", "*.MVD"}},
        {"MVD", {"*.mvd", "*.MVD"}},
        {"Mvd", {"*.mvd", "*.MVD"}},
        {"tar.gz", {"*.tar.gz", "*.TAR.GZ"}},
        {"7z", {"*.7z", "*.7Z"}},
        {"123", {"*.123"}},
        // Only ASCII letters change case; "ç" stays as it is in both.
        {"\xC3\xA7ml", {"*.\xC3\xA7ml", "*.\xC3\xA7ML"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extension_patterns(c.extension), c.patterns) << c.extension;
    }
}

}  // namespace
}  // namespace tavrok
