// The two host commands against real files and real argument lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "format/json_write.h"
#include "format/text_file.h"
#include "host/core/cli_open_paths.h"
#include "host/core/host_commands.h"

namespace tavrok {
namespace {

namespace fs = std::filesystem;

struct CliCase {
    std::vector<std::string_view> argv;
    std::vector<std::string> expected;
};

TEST(CliOpenPaths, KeepsArgumentsEndingInTheExtensionBytes) {
    const CliCase cases[] = {
        {{"tavrok", "a.mvd", "notes.txt", "b.MVD", "c.Mvd", "d.mvd.bak", "a.mvd"},
         {"a.mvd", "b.MVD", "a.mvd"}},
        {{"tavrok", ".mvd", "rapor.mvd ", "mvd", "--x.mvd"}, {".mvd", "--x.mvd"}},
        {{"/opt/tavrok.mvd"}, {}},
        {{"/opt/tavrok.mvd", "x.mvd"}, {"x.mvd"}},
        {{"tavrok"}, {}},
        {{}, {}},
        {{"tavrok", "r\xC3\xA4por.mvd", "bad\xFF.mvd", "half\xC3.mvd"}, {"r\xC3\xA4por.mvd"}},
        {{"tavrok", std::string_view("nul\0.mvd", 8)}, {std::string("nul\0.mvd", 8)}},
    };
    for (const CliCase& c : cases) {
        EXPECT_EQ(cli_open_paths(c.argv), c.expected) << testing::PrintToString(c.argv);
    }
}

TEST(CliOpenPaths, IsAnsweredAsAJsonListWhateverTheArguments) {
    const std::vector<std::string_view> argv = {"tavrok", "a\"b.mvd", "x.txt"};
    Expected<JsonDocument, JsonError> args = parse_json("{\"ignored\": 1}");
    ASSERT_TRUE(args);
    std::optional<CallOutcome> outcome = run_host_command("cli_open_paths", args->root(), argv);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->json, R"(["a\"b.mvd"])");
}

class ReadTextFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tavrok-host-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, std::string_view bytes) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    CallOutcome read(std::string_view args_json) {
        Expected<JsonDocument, JsonError> args = parse_json(std::string(args_json));
        EXPECT_TRUE(args) << args_json;
        std::optional<CallOutcome> outcome =
            run_host_command("read_text_file", args->root(), std::vector<std::string_view>{});
        EXPECT_TRUE(outcome);
        return *outcome;
    }

    CallOutcome read_path(const std::string& path) {
        return read("{\"path\":" + json_string(path) + "}");
    }

    fs::path dir_;
};

TEST_F(ReadTextFile, GivesTheWholeTextUnchanged) {
    struct Case {
        std::string_view bytes;
        std::string_view json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"\xEF\xBB\xBF<p>", "\"\xEF\xBB\xBF<p>\""},
        {"a\r\nb\"c\\", R"("a\r\nb\"c\\")"},
        {std::string_view("x\0y", 3), R"("x\u0000y")"},
        {"\xC3\xA7\xF0\x9F\x98\x80", "\"\xC3\xA7\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        CallOutcome outcome = read_path(write("doc.mvd", c.bytes));
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.json, c.json);
    }
}

TEST_F(ReadTextFile, FailsOnBytesThatAreNotUtf8) {
    for (std::string_view bytes :
         {std::string_view("ok \xFF ok"), std::string_view("\xFF\xFE<\0p\0", 6),
          std::string_view("\xED\xA0\x80")}) {
        CallOutcome outcome = read_path(write("bad.mvd", bytes));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.json, json_string(INVALID_UTF8_REASON));
    }
}

TEST_F(ReadTextFile, FailsWithTheSystemsReason) {
    CallOutcome missing = read_path((dir_ / "missing.mvd").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.json, json_string("No such file or directory"));
    CallOutcome directory = read_path(dir_.string());
    EXPECT_FALSE(directory.ok);
    EXPECT_EQ(directory.json, json_string("Is a directory"));
}

TEST_F(ReadTextFile, ReadsARelativePathFromTheWorkingDirectory) {
    write("relative.mvd", "from here");
    fs::path before = fs::current_path();
    fs::current_path(dir_);
    CallOutcome outcome = read(R"({"path":"relative.mvd"})");
    fs::current_path(before);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.json, R"("from here")");
}

TEST_F(ReadTextFile, RefusesBadArgumentsWithoutTouchingAFile) {
    // "a.mvd" with a NUL or a lone surrogate would otherwise open "a" or another name.
    write("a", "not this one");
    fs::path before = fs::current_path();
    fs::current_path(dir_);
    for (std::string_view args :
         {R"({})", R"({"path":null})", R"({"path":7})", R"({"path":["a"]})", R"({"Path":"a"})",
          R"({"path":"a\u0000.mvd"})", R"({"path":"a\ud800"})", R"([])", R"("a")"}) {
        CallOutcome outcome = read(args);
        EXPECT_FALSE(outcome.ok) << args;
        EXPECT_EQ(outcome.json.front(), '"') << args;
    }
    fs::current_path(before);
}

TEST(HostCommands, AnyOtherNameIsNotAHostCommand) {
    Expected<JsonDocument, JsonError> args = parse_json("{}");
    for (std::string_view name :
         {"", "READ_TEXT_FILE", "read_text_file ", "cliOpenPaths", "app.info"}) {
        EXPECT_FALSE(run_host_command(name, args->root(), std::vector<std::string_view>{})) << name;
    }
}

TEST(JsonOut, WritesUnpairedSurrogatesAsReplacementCharacters) {
    EXPECT_EQ(json_string("a\xED\xA0\x80z"), "\"a\xEF\xBF\xBDz\"");
    EXPECT_EQ(json_string("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\"");
    const std::vector<std::string> list = {"x", "\xED\xBF\xBF", ""};
    EXPECT_EQ(json_string_list(list), "[\"x\",\"\xEF\xBF\xBD\",\"\"]");
    EXPECT_EQ(json_string_list({}), "[]");
}

}  // namespace
}  // namespace tavrok
