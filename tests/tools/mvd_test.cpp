// The mvd tool run as a process on files on disk: its output, its exit status and what it leaves.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "format/utf8.h"
#include "viewer/load_document.h"

namespace tavrok {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string document(const std::string& manifest) {
    return "<html><script type=\"application/json\" id=\"mvd-content\">" + manifest +
           "</script></html>";
}

std::string manifest_with(const std::string& title, const std::string& blocks) {
    return R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":")" + title +
           R"(","blocks":)" + blocks + "}";
}

// The page the viewer puts into its frame for `text`, as UTF-8.
std::string viewer_page(const std::string& text) {
    auto state = load_document(text, "x.mvd");
    if (!state || !std::holds_alternative<ReadyState>(*state)) return "(no page)";
    return to_utf8(std::get<ReadyState>(*state).html);
}

class Mvd : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mvd-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name, const std::string& bytes) {
        write_file(dir_ / name, bytes);
        return dir_ / name;
    }

    // Runs mvd with `args`, standard output and error going to files; standard output goes to
    // `stdout_path` instead when one is given.
    Finished run(const std::vector<std::string>& args, const std::string& stdout_path = "") {
        const fs::path out = stdout_path.empty() ? dir_ / ".stdout" : fs::path(stdout_path);
        const fs::path err = dir_ / ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all = {MVD_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        Finished result;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, MVD_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << MVD_PATH;
            return result;
        }
        int wait_status = 0;
        ::waitpid(pid, &wait_status, 0);
        if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
        result.err = read_file(err);
        fs::remove(err);
        if (stdout_path.empty()) {
            result.out = read_file(out);
            fs::remove(out);
        }
        return result;
    }

    std::set<std::string> names_in_folder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path dir_;
};

// Documents that fail, each with the viewer's message and the finding `mvd check` prints.
struct FailingDocument {
    std::string name;
    std::string bytes;
    std::string message;  // first line of `mvd render`'s standard error
    std::string check;    // `mvd check`'s output for the file, after "FILE: " on each line
};

void PrintTo(const FailingDocument& c, std::ostream* os) {
    *os << c.name;
}

const FailingDocument FAILING[] = {
    {"invalid-utf8.mvd", document(manifest_with("T\xC3", "[]")), "Dosya açılamadı.",
     "Dosya açılamadı. (content is not valid UTF-8)\n"},
    {"no-manifest.mvd", "<html><p>nothing</p></html>", "Geçerli MVD manifest bulunamadı.",
     "Geçerli MVD manifest bulunamadı.\n"},
    {"null-manifest.mvd", document("null"), "Geçerli MVD manifest bulunamadı.",
     "Geçerli MVD manifest bulunamadı.\n"},
    {"list.mvd", document("[]"), "Manifest nesne olmalı.", "Manifest nesne olmalı.\n"},
    {"rejected.mvd",
     document(R"({"schema":"movra/mvd/1.0","lang":"t","mode":"sealed","title":" ",)"
              R"("blocks":[{"type":"quote"},{"type":1}]})"),
     "lang en az 2 karakter olmalı. · title zorunlu. · Her blok type alanı içermeli.",
     "lang: lang en az 2 karakter olmalı.\nFILE: title: title zorunlu.\n"
     "FILE: blocks[1].type: Her blok type alanı içermeli.\n"},
    {"render-failure.mvd", document(manifest_with("T", R"([{"type":"kpis","items":[null]}])")),
     "blocks[0].items[0]: KPI öğesi null olamaz.", "blocks[0].items[0]: KPI öğesi null olamaz.\n"},
};

class MvdFailing : public Mvd, public testing::WithParamInterface<FailingDocument> {};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST_P(MvdFailing, CheckPrintsEachFinding) {
    const fs::path path = file(GetParam().name, GetParam().bytes);
    const Finished r = run({"check", path.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, path.string() + ": " + replace_all(GetParam().check, "FILE", path.string()));
}

TEST_P(MvdFailing, RenderWritesNothingAndTheViewersMessageFirst) {
    const fs::path path = file(GetParam().name, GetParam().bytes);
    const Finished r = run({"render", path.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(first_line(r.err), GetParam().message);
}

TEST_P(MvdFailing, RenderLeavesAnExistingOutputUnchanged) {
    const fs::path path = file(GetParam().name, GetParam().bytes);
    const fs::path out = file("out.html", "old content");
    const Finished r = run({"render", path.string(), "-o", out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(first_line(r.err), GetParam().message);
    EXPECT_EQ(read_file(out), "old content");
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{GetParam().name, "out.html"}));
}

INSTANTIATE_TEST_SUITE_P(Documents, MvdFailing, testing::ValuesIn(FAILING), [](const auto& info) {
    std::string name = info.param.name.substr(0, info.param.name.find('.'));
    return replace_all(name, "-", "_");
});

TEST_F(Mvd, CheckSaysOkForAGoodFileAndTheSystemsReasonForAMissingOne) {
    const fs::path good = file("good.mvd", document(manifest_with("T", "[]")));
    const std::string missing = (dir_ / "missing.mvd").string();
    const Finished r = run({"check", good.string(), missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good.string() + ": ok\n" + missing +
                         ": Dosya açılamadı. (No such file or directory)\n");

    const Finished only_good = run({"check", good.string(), good.string()});
    EXPECT_EQ(only_good.status, 0);
    EXPECT_EQ(only_good.out, good.string() + ": ok\n" + good.string() + ": ok\n");
}

TEST_F(Mvd, RenderOfAMissingFileGivesTheReasonOnTheNextLine) {
    const std::string missing = (dir_ / "missing.mvd").string();
    const Finished r = run({"render", missing, "-o", (dir_ / "out.html").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Dosya açılamadı.\n" + missing + ": No such file or directory\n");
    EXPECT_TRUE(names_in_folder().empty());
}

TEST_F(Mvd, UsageErrorsExitWithTwo) {
    const fs::path good = file("good.mvd", document(manifest_with("T", "[]")));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"check"},
        {"frob", good.string()},
        {"render"},
        {"render", good.string(), good.string()},
        {"render", good.string(), "-o"},
        {"render", "-o", (dir_ / "a").string()},
        {"render", good.string(), "-o", (dir_ / "a").string(), "-o", (dir_ / "b").string()},
        {"render", "-x", good.string()},
    };
    for (const auto& args : cases) {
        const Finished r = run(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_EQ(first_line(r.err), "Kullanım:") << testing::PrintToString(args);
    }
    EXPECT_EQ(names_in_folder(), std::set<std::string>{"good.mvd"});
}

TEST_F(Mvd, RenderWritesExactlyTheViewersPage) {
    const std::string text = document(manifest_with(
        "Rapor", R"([{"type":"markdown","md":"## A\n**b**"},{"type":"quote","text":"q"}])"));
    const fs::path path = file("doc.mvd", text);
    const Finished r = run({"render", path.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, viewer_page(text));
    EXPECT_TRUE(r.out.ends_with("</html>"));
}

TEST_F(Mvd, RenderWritesALoneSurrogateAsTheReplacementCharacter) {
    const fs::path path = file("doc.mvd", document(manifest_with(R"(a\ud800b)", "[]")));
    const Finished r = run({"render", path.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("<title>a\xEF\xBF\xBD"
                         "b</title>"),
              std::string::npos);
    EXPECT_TRUE(is_valid_utf8(r.out));
}

TEST_F(Mvd, RenderToAFileReplacesItWhole) {
    const std::string text = document(manifest_with("T", R"([{"type":"callout","text":"c"}])"));
    const fs::path path = file("doc.mvd", text);
    const fs::path out = dir_ / "out.html";
    for (const char* before : {"", "old content that is longer than nothing"}) {
        if (*before != '\0') write_file(out, before);
        const Finished r = run({"render", path.string(), "-o", out.string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(read_file(out), viewer_page(text));
        // Nothing but the output itself is left beside it.
        EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "out.html"}));
    }
}

TEST_F(Mvd, RenderThatCannotWriteItsOutputFailsAndLeavesNothing) {
    const fs::path path = file("doc.mvd", document(manifest_with("T", "[]")));
    fs::create_directory(dir_ / "folder");
    for (const fs::path& out : {dir_ / "absent" / "out.html", dir_ / "folder"}) {
        const Finished r = run({"render", path.string(), "-o", out.string()});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_EQ(r.out, "") << out;
        EXPECT_EQ(first_line(r.err), "Çıktı yazılamadı.") << out;
    }
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "folder"}));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(Mvd, AFailedWriteToStandardOutputIsAFailure) {
    const fs::path path = file("doc.mvd", document(manifest_with("T", "[]")));
    const Finished render = run({"render", path.string()}, "/dev/full");
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(first_line(render.err), "Çıktı yazılamadı.");
    EXPECT_EQ(run({"check", path.string()}, "/dev/full").status, 1);
}

// A table whose page runs to several megabytes, with texts that need escaping and a lone
// surrogate in every row, followed by `more` blocks.
std::string long_document(const std::string& more = "") {
    std::string rows;
    for (int r = 0; r < 60'000; ++r) {
        if (r != 0) rows += ',';
        rows += R"(["<a> & \"b\" \ud800",)" + std::to_string(r) + ",1.5e300]";
    }
    return document(manifest_with(
        "T", R"([{"type":"table","columns":["x"],"rows":[)" + rows + "]}" + more + "]"));
}

TEST_F(Mvd, RenderWritesALongPageExactlyAsTheViewerShowsIt) {
    const std::string text = long_document();
    const std::string expected = viewer_page(text);
    ASSERT_GT(expected.size(), 4u << 20);
    const fs::path path = file("doc.mvd", text);
    const Finished to_stdout = run({"render", path.string()});
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.err, "");
    EXPECT_TRUE(to_stdout.out == expected);
    const fs::path out = file("out.html", "old content");
    const Finished to_file = run({"render", path.string(), "-o", out.string()});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.err, "");
    EXPECT_TRUE(read_file(out) == expected);
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "out.html"}));
}

// The failure comes after megabytes of page have been rendered.
TEST_F(Mvd, RenderOfALongPageThatFailsLateWritesNothing) {
    const fs::path path = file("doc.mvd", long_document(R"(,{"type":"kpis","items":[null]})"));
    const Finished to_stdout = run({"render", path.string()});
    EXPECT_EQ(to_stdout.status, 1);
    EXPECT_EQ(to_stdout.out, "");
    EXPECT_EQ(first_line(to_stdout.err), "blocks[1].items[0]: KPI öğesi null olamaz.");
    const fs::path out = file("out.html", "old content");
    const Finished to_file = run({"render", path.string(), "-o", out.string()});
    EXPECT_EQ(to_file.status, 1);
    EXPECT_EQ(first_line(to_file.err), "blocks[1].items[0]: KPI öğesi null olamaz.");
    EXPECT_EQ(read_file(out), "old content");
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "out.html"}));
}

// The example documents: the three sound ones render, the broken draft is reported.
TEST_F(Mvd, ChecksAndRendersTheExamples) {
    const std::string examples = TAVROK_SOURCE_DIR "/examples/";
    const Finished check = run({"check", examples + "rapor.mvd", examples + "not.mvd",
                                examples + "duyuru.mvd", examples + "hatali.mvd"});
    EXPECT_EQ(check.status, 1);
    std::istringstream lines(check.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], examples + "rapor.mvd: ok");
    EXPECT_EQ(all[1], examples + "not.mvd: ok");
    EXPECT_EQ(all[2], examples + "duyuru.mvd: ok");
    EXPECT_EQ(all[3], examples + "hatali.mvd: schema: Beklenen movra/mvd/1.0.");

    const Finished render = run({"render", examples + "rapor.mvd"});
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.out, viewer_page(read_file(examples + "rapor.mvd")));
}

}  // namespace
}  // namespace tavrok
