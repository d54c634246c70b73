// Runs the parser over a shared suite of JSON texts, the way a document reaches it: decoded as
// strict UTF-8 first. Files named y_ must be accepted, n_ rejected, i_ merely finish.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format/json_value.h"
#include "format/utf8.h"
#include "tests/support/files.h"

namespace tavrok {
namespace {

TEST(JsonConformance, AcceptsAndRejectsLikeTheGrammar) {
    const std::filesystem::path dir = JSON_CONFORMANCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int accepted = 0, rejected = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const std::string text = test::read_file(entry.path());
        const bool parsed = is_valid_utf8(text) && parse_json(text).has_value();
        switch (name[0]) {
            case 'y':
                EXPECT_TRUE(parsed) << name;
                ++accepted;
                break;
            case 'n':
                EXPECT_FALSE(parsed) << name;
                ++rejected;
                break;
            default:
                break;
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace tavrok
