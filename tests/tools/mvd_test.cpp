// The mvd tool run as a process on files on disk: its output, its exit status and what it leaves.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "format/json_value.h"
#include "format/utf8.h"
#include "tavrok_version.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/tools/mvd_process.h"
#include "viewer/load_document.h"

namespace tavrok {
namespace {

namespace fs = std::filesystem;

using test::Finished;
using test::read_file;
using test::write_file;

// Takes the text up to the first line end; with no '\n', find gives npos and substr keeps the
// whole text, and an empty text gives "".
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
    // The name "x.mvd" ends in .mvd, so the load is judged on the text alone.
    auto state = load_document(text, "x.mvd");
    // Any state but ReadyState gives a marker that differs from the empty output of a failed `mvd
    // render`, so comparing the two still fails.
    if (!state || !std::holds_alternative<ReadyState>(*state)) return "(no page)";
    return to_utf8(std::get<ReadyState>(*state).html);
}

// Each test gets a fresh temporary folder of its own, and after running mvd it checks through
// `names_in_folder` that nothing beyond the expected files was left there.
class Mvd : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer: the
        // string's own data, not a temporary.
        std::string pattern = (fs::temp_directory_path() / "mvd-test-XXXXXX").string();
        // A failed ASSERT in SetUp stops the test before it can write anywhere else.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // remove_all removes symlinks, hard links and device nodes that tests make, without following
    // links out of the folder.
    void TearDown() override { fs::remove_all(dir_); }

    // Writes `bytes` under the test's folder and gives the full path, which is also what mvd later
    // prints in its findings.
    fs::path file(const std::string& name, const std::string& bytes) {
        write_file(dir_ / name, bytes);
        return dir_ / name;
    }

    // Runs mvd with `args`, collecting what it writes; standard output goes to `stdout_path`
    // instead when one is given, and standard input comes from `stdin_path`.
    Finished run(const std::vector<std::string>& args, const std::string& stdout_path = "",
                 const std::string& stdin_path = "/dev/null") {
        // The same runner that the pack tests use, kept as a member so tests call it without a
        // namespace.
        return test::run_mvd(args, stdout_path, stdin_path);
    }

    // Lists only the folder's own entries, not those of subfolders. A set makes the comparison
    // blind to order, so any stray temporary file shows as an extra name.
    std::set<std::string> names_in_folder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path dir_;
};

// Documents that fail, each with the viewer's message and the findings `mvd check` prints.
struct FailingDocument {
    // The file name the document is written under. Up to its first '.', it also becomes the test's
    // name.
    std::string name;
    // The whole file content, written as it stands.
    std::string bytes;
    // The message that `mvd render` prints first on standard error.
    std::string message;  // first line of `mvd render`'s standard error
    // Every finding line of `mvd check`, each ending in '\n'.
    std::string check;    // `mvd check`'s output for the file, FILE standing for its path
};

// gtest prints the parameter by its name alone, not by its bytes, some of which are not valid
// UTF-8.
void PrintTo(const FailingDocument& c, std::ostream* os) {
    *os << c.name;
}

// Columns are 1-based and bytes 0-based. For invalid-utf8, 55 bytes of element and 63 of manifest
// before the title put "T" at byte 118 and the lone \xC3 at byte 119, which is column 120.
const FailingDocument FAILING[] = {
    {"invalid-utf8.mvd", document(manifest_with("T\xC3", "[]")), "Dosya açılamadı.",
     "FILE:1:120: Geçersiz UTF-8 (bayt 119); belge UTF-8 olmalı.\n"},
    {"no-manifest.mvd", "<html><p>nothing</p></html>", "Geçerli MVD manifest bulunamadı.",
     "FILE:1:1: id=\"mvd-content\" olan öğe yok (çift tırnakla ve küçük harfle yazılmalı).\n"},
    {"null-manifest.mvd", document("null"), "Geçerli MVD manifest bulunamadı.",
     "FILE:1:56: Manifest boş: null, false, 0 ya da \"\" manifest sayılmaz.\n"},
    {"list.mvd", document("[]"), "Manifest nesne olmalı.", "FILE:1:56: Manifest nesne olmalı.\n"},
    {"rejected.mvd",
     document(R"({"schema":"movra/mvd/1.0","lang":"t","mode":"sealed","title":" ",)"
              R"("blocks":[{"type":"quote"},{"type":1}]})"),
     "lang en az 2 karakter olmalı. · title zorunlu. · Her blok type alanı içermeli.",
     "FILE:1:82: lang: lang en az 2 karakter olmalı.\nFILE:1:109: title: title zorunlu.\n"
     "FILE:1:149: blocks[1].type: Her blok type alanı içermeli.\n"},
    {"render-failure.mvd", document(manifest_with("T", R"([{"type":"kpis","items":[null]}])")),
     "blocks[0].items[0]: KPI öğesi null olamaz.",
     "FILE:1:156: blocks[0].items[0]: KPI öğesi null olamaz.\n"},
};

// Runs every test below once for each FAILING document, each in a fresh folder.
class MvdFailing : public Mvd, public testing::WithParamInterface<FailingDocument> {};

// The search resumes after the inserted text, so a replacement that contains `from` (a path
// holding "FILE", say) is not replaced again and cannot loop.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Findings go to standard output, and any finding makes the status 1.
TEST_P(MvdFailing, CheckPrintsEachFinding) {
    const fs::path path = file(GetParam().name, GetParam().bytes);
    const Finished r = run({"check", path.string()});
    EXPECT_EQ(r.status, 1);
    // FILE becomes the path exactly as it was passed on the command line.
    EXPECT_EQ(r.out, replace_all(GetParam().check, "FILE", path.string()));
}

// A failed render writes no page at all, not even part of one.
TEST_P(MvdFailing, RenderWritesNothingAndTheViewersMessageFirst) {
    const fs::path path = file(GetParam().name, GetParam().bytes);
    const Finished r = run({"render", path.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Only the first line is compared; further lines of standard error are not checked here.
    EXPECT_EQ(first_line(r.err), GetParam().message);
}

// With -o, the failure leaves the old output as it was and leaves no temporary file beside it.
TEST_P(MvdFailing, RenderLeavesAnExistingOutputUnchanged) {
    const fs::path path = file(GetParam().name, GetParam().bytes);
    const fs::path out = file("out.html", "old content");
    const Finished r = run({"render", path.string(), "-o", out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(first_line(r.err), GetParam().message);
    EXPECT_EQ(read_file(out), "old content");
    // Exactly the input and the old output, and no third name.
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{GetParam().name, "out.html"}));
}

// gtest names allow only letters, digits and '_': "invalid-utf8.mvd" becomes "invalid_utf8".
INSTANTIATE_TEST_SUITE_P(Documents, MvdFailing, testing::ValuesIn(FAILING), [](const auto& info) {
    std::string name = info.param.name.substr(0, info.param.name.find('.'));
    return replace_all(name, "-", "_");
});

// The manifest's element on a line of its own, so that its text starts at line 3, column 1.
std::string page(const std::string& manifest) {
    return "<html>\n<script id=\"mvd-content\">\n" + manifest + "\n</script>\n</html>\n";
}

const std::string HEAD = R"({"schema": "movra/mvd/1.0", "lang": "tr", "mode": "sealed",)"
                         "\n";

// Every kind of finding, each in a small document with the line `mvd check` prints for it.
struct FindingCase {
    // Becomes the file name, with ".mvd" added, and the test's name.
    std::string name;
    // Written unchanged; most cases build it with `page` so that line numbers are predictable.
    std::string bytes;
    // Every line `mvd check` prints for the file, each with its line end.
    std::string expected;  // FILE stands for the path
};

void PrintTo(const FindingCase& c, std::ostream* os) {
    *os << c.name;
}

const FindingCase FINDINGS[] = {
    {"missing-colon", page("{\"schema\": \"movra/mvd/1.0\",\n \"lang\" \"tr\"}"),
     "FILE:4:9: Manifest JSON değil: ':' bekleniyor.\n"},
    {"trailing-comma", page("{\"title\": \"T\",\n}"),
     "FILE:4:1: Manifest JSON değil: tırnak içinde üye adı bekleniyor.\n"},
    {"columns-in-characters", page("{\"title\": \"Çağ\" \"x\"}"),
     "FILE:3:17: Manifest JSON değil: ',' ya da '}' bekleniyor.\n"},
    {"single-quoted-id", "<html>\n<script id='mvd-content'>{}</script>\n",
     "FILE:1:1: id=\"mvd-content\" olan öğe yok (çift tırnakla ve küçük harfle yazılmalı).\n"},
    {"start-tag-unclosed", "<html>\n<script id=\"mvd-content\"",
     "FILE:2:9: id=\"mvd-content\" olan öğenin başlangıç etiketi kapanmıyor ('>' bekleniyor).\n"},
    {"element-unclosed", "<html>\n<script id=\"mvd-content\">{}\n",
     "FILE:2:9: Manifest öğesi kapanmıyor (\"</script>\" bekleniyor).\n"},
    {"script-in-text", page("{\"title\": \"a</script>b\"}"),
     "FILE:3:13: Manifest metnindeki \"</script>\" manifesti erken bitiriyor; metinde "
     "\"<\\/script>\" yazın.\n"},
    {"invalid-utf8", "<html>\n<p>ç\xC3(</p>\n",
     "FILE:2:5: Geçersiz UTF-8 (bayt 12); belge UTF-8 olmalı.\n"},
    {"empty-manifest", page("\"\""),
     "FILE:3:1: Manifest boş: null, false, 0 ya da \"\" manifest sayılmaz.\n"},
    {"rejected", page(HEAD + " \"title\": \" \",\n \"blocks\": [{\"type\": \"quote\"}, 5]}"),
     "FILE:4:2: title: title zorunlu.\nFILE:5:32: blocks[1].type: Her blok type alanı içermeli.\n"},
    // A member that is missing is shown at the object that lacks it.
    {"missing-member", page(HEAD + " \"blocks\": []}"), "FILE:3:1: title: title zorunlu.\n"},
    // A repeated name reads as its last value, and that is where the finding points.
    {"repeated-member", page(HEAD + " \"title\": 5,\n \"blocks\": [], \"title\": \"  \"}"),
     "FILE:5:16: title: title zorunlu.\n"},
    {"subtitle", page(HEAD + " \"title\": \"T\", \"subtitle\": 5,\n \"blocks\": []}"),
     "FILE:4:16: subtitle: subtitle metin olmalı.\n"},
    {"nested-render-failure",
     page(HEAD +
          " \"title\": \"T\",\n \"blocks\": [\n  {\"type\": \"section\", \"blocks\": [{\"type\": "
          "\"kpis\", \"items\": [{\"value\": 1}, null]}]}]}"),
     "FILE:6:75: blocks[0].blocks[0].items[1]: KPI öğesi null olamaz.\n"},
    {"escaped-member-name",
     page(HEAD + R"( "title": "T", "\u0062locks": [{"type": "table", "columns": ["A", 2]}]})"),
     "FILE:4:67: blocks[0].columns[1]: Tablo sütun başlığı metin olmalı.\n"},
};

// Runs the check test once for each FINDINGS case.
class MvdFindings : public Mvd, public testing::WithParamInterface<FindingCase> {};

// For every kind of finding, standard error stays empty: findings are output, not errors.
TEST_P(MvdFindings, CheckSaysWhatIsWrongAndWhere) {
    const fs::path path = file(GetParam().name + ".mvd", GetParam().bytes);
    const Finished r = run({"check", path.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, replace_all(GetParam().expected, "FILE", path.string()));
    EXPECT_EQ(r.err, "");
}

// Test names are the case names with '-' turned into '_'.
INSTANTIATE_TEST_SUITE_P(Documents, MvdFindings, testing::ValuesIn(FINDINGS),
                         [](const auto& info) { return replace_all(info.param.name, "-", "_"); });

// Only the name's ending is judged, in lower or all upper case. A .html name gets a warning line
// and then its ok, and the status stays 0.
TEST_F(Mvd, CheckWarnsOfANameTheViewerDoesNotOpenButPassesIt) {
    const std::string text = document(manifest_with("T", "[]"));
    const fs::path html = file("doc.html", text);
    const fs::path upper = file("DOC.MVD", text);
    const Finished r = run({"check", html.string(), upper.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, html.string() + ": uyarı: Adı .mvd ya da .MVD ile bitmiyor; Tavrok bu " +
                         "dosyayı açmaz.\n" + html.string() + ": ok\n" + upper.string() + ": ok\n");
}

// With "-", findings and the ok line carry "-" where a path would stand, and render reads the page
// from the piped input just as from a file.
TEST_F(Mvd, ADashReadsStandardInput) {
    const std::string text = document(manifest_with("T", "[]"));
    const fs::path good = file("good.mvd", text);
    const fs::path bad = file("bad.mvd", page("{\"title\": \"T\",\n}"));
    const Finished checked = run({"check", "-"}, "", bad.string());
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "-:4:1: Manifest JSON değil: tırnak içinde üye adı bekleniyor.\n");
    const Finished fine = run({"check", "-"}, "", good.string());
    EXPECT_EQ(fine.status, 0);
    EXPECT_EQ(fine.out, "-: ok\n");
    const Finished rendered = run({"render", "-"}, "", good.string());
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.out, viewer_page(text));
}

// The text lines that a JSON report's findings stand for, as `mvd check` prints them.
std::string lines_of_json_report(const std::string& report) {
    // Rebuilds each finding's text line: the file; ":line:column" only when line is a number;
    // "uyarı: " for a warning; the path when it is not empty; then the message.
    const auto parsed = parse_json(report);
    if (!parsed) return "(not JSON)";
    std::string lines;
    // Only the "findings" list is read, in its order, so the order must match the text report.
    for (const JsonValue& f : items_of(*member_of(parsed->root(), "findings"))) {
        const JsonValue line = *member_of(f, "line");
        lines += to_text(*member_of(f, "file"));
        if (line.kind == JsonKind::number) {
            lines += ":" + to_text(line) + ":" + to_text(*member_of(f, "column"));
        }
        lines += ": ";
        // A warning's severity is the only one that adds a word; other severities add nothing.
        if (to_text(*member_of(f, "severity")) == "warning") lines += "uyarı: ";
        const std::string path = to_text(*member_of(f, "path"));
        if (!path.empty()) lines += path + ": ";
        lines += to_text(*member_of(f, "message")) + "\n";
    }
    return lines;
}

// The JSON report lists findings only, so the text report's ": ok" lines are dropped before the
// two are compared.
std::string without_ok_lines(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (!line.ends_with(": ok")) kept += line + "\n";
    }
    return kept;
}

// Every finding case together, a name that draws a warning, and a missing file whose finding has
// no line, all in one run.
TEST_F(Mvd, JsonAndSarifReportsCarryTheSameFindingsAsTheText) {
    std::vector<std::string> args = {"check"};
    for (const FindingCase& c : FINDINGS) args.push_back(file(c.name + ".mvd", c.bytes).string());
    args.push_back(file("good.html", document(manifest_with("T", "[]"))).string());
    args.push_back((dir_ / "missing.mvd").string());
    const Finished text = run(args);
    ASSERT_EQ(text.status, 1);

    // The format option goes right after "check", at index 1, ahead of the files.
    args.insert(args.begin() + 1, "--format=json");
    const Finished json = run(args);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(lines_of_json_report(json.out), without_ok_lines(text.out));

    // Reuses the same slot, so the files and their order stay the same as in the JSON run.
    args[1] = "--format=sarif";
    const Finished sarif = run(args);
    EXPECT_EQ(sarif.status, 1);
    // Parsing fails the test here rather than on the first lookup below.
    const auto log = parse_json(sarif.out);
    ASSERT_TRUE(log);
    EXPECT_EQ(to_text(*member_of(log->root(), "version")), "2.1.0");
    // Only the first run in the log is read; it holds all the results.
    const JsonValue run_entry = items_of(*member_of(log->root(), "runs"))[0];
    const auto results = items_of(*member_of(run_entry, "results"));
    const auto report = parse_json(json.out);
    ASSERT_TRUE(report);
    const auto findings = items_of(*member_of(report->root(), "findings"));
    // One SARIF result for each JSON finding, compared pairwise in order below.
    ASSERT_EQ(results.size(), findings.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        // Only the first location of each result is compared.
        const JsonValue location = items_of(*member_of(results[k], "locations"))[0];
        const JsonValue physical = *member_of(location, "physicalLocation");
        EXPECT_EQ(to_text(*member_of(*member_of(physical, "artifactLocation"), "uri")),
                  to_text(*member_of(findings[k], "file")));
        // A finding about the file as a whole has no region, and no line.
        const JsonValue region = *member_of(physical, "region");
        // When a result has no region, json_null's text stands in, which matches the null line the
        // JSON finding gives for a whole-file finding.
        EXPECT_EQ(to_text(region.kind == JsonKind::absent ? json_null()
                                                          : *member_of(region, "startLine")),
                  to_text(*member_of(findings[k], "line")));
    }
}

// A manifest of 2.4 MB in which line 24,041 lacks its ":" at column 14.
TEST_F(Mvd, CheckFindsTheOneMissingColonInALargeDocument) {
    std::string text =
        "<!doctype html>\n<html>\n<script type=\"application/json\" "
        "id=\"mvd-content\">\n" +
        HEAD + " \"title\": \"Büyük\",\n \"blocks\": [\n";
    // 29,994 block lines, each about 80 bytes, make up the size checked below.
    constexpr int FIRST = 7, LAST = 30000;  // the lines of the blocks
    for (int line = FIRST; line <= LAST; ++line) {
        // Eight spaces, "{" and "md" fill columns 1 to 13; the colon is column 14.
        text += std::string("        {\"md\"") + (line == 24041 ? "" : ":") + "\"Satır " +
                std::to_string(line) + ": paragraf, ölçü için biraz.\",\"type\":\"markdown\"}" +
                (line < LAST ? ",\n" : "\n");
    }
    // Closes the list, the manifest, the element and the page; the last block line has no comma,
    // so the JSON is otherwise sound.
    text += "]}\n</script>\n</html>\n";
    const fs::path path = file("large.mvd", text);
    // Guards the premise: if the block text is shortened, the test would no longer test a large
    // document.
    ASSERT_GT(text.size(), 2'400'000u);
    // Only the one finding is expected: parsing stops at the first JSON error.
    const Finished r = run({"check", path.string()});
    EXPECT_EQ(r.status, 1);
    // The same line and column as the comment above, taken from the generated text, not from a
    // fixed page.
    EXPECT_EQ(r.out, path.string() + ":24041:14: Manifest JSON değil: ':' bekleniyor.\n");
}

// The output is the input by its own name, through a relative symlink and through a hard link;
// each is refused with status 2.
TEST_F(Mvd, RenderRefusesToWriteOverItsInputAndTouchesNothing) {
    const std::string text = document(manifest_with("T", "[]"));
    const fs::path doc = file("doc.mvd", text);
    fs::create_symlink("doc.mvd", dir_ / "link.html");
    fs::create_hard_link(doc, dir_ / "hard.html");
    // The folder is checked after each attempt, so one refusal cannot hide another's stray file.
    for (const std::string out : {"doc.mvd", "link.html", "hard.html"}) {
        SCOPED_TRACE(out);
        const Finished r = run({"render", doc.string(), "-o", (dir_ / out).string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "mvd: ÇIKTI girdinin kendisi, belge korunuyor: " + (dir_ / out).string() + "\n");
        // The input keeps its bytes, and the link is still a link: nothing replaced it with a
        // regular file.
        EXPECT_EQ(read_file(doc), text);
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
        EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "link.html", "hard.html"}));
    }
    // Through standard input too.
    const Finished piped = run({"render", "-", "-o", doc.string()}, "", doc.string());
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(read_file(doc), text);
}

// Through a FUSE mount, as the document portal makes, the input has another device and inode under
// its other name; a copy at the same content stands for it here.
TEST_F(Mvd, RenderRefusesAnOutputThatHoldsTheInputsBytes) {
    // Two files with the same bytes; fs::equivalent shows that they are different files.
    const std::string text = document(manifest_with("T", "[]"));
    const fs::path doc = file("doc.mvd", text);
    const fs::path alias = file("alias.mvd", text);
    ASSERT_FALSE(fs::equivalent(doc, alias));
    // Refused for a named input and for the same bytes given on standard input.
    for (const bool piped : {false, true}) {
        SCOPED_TRACE(piped ? "standard input" : "named input");
        // For a piped run the input comes from doc's path; otherwise standard input is /dev/null.
        const Finished r = run({"render", piped ? "-" : doc.string(), "-o", alias.string()}, "",
                               piped ? doc.string() : "/dev/null");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "mvd: ÇIKTI girdinin kendisi, belge korunuyor: " + alias.string() + "\n");
        EXPECT_EQ(read_file(alias), text);
        // The refusal leaves no temporary file beside either name.
        EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "alias.mvd"}));
    }
    // A file of the same size with other bytes is an output like any other.
    std::string other = text;
    // The last byte, the '>' of "</html>", becomes a space: the size is kept but the bytes differ,
    // so the refusal must not rest on size alone.
    other.back() = ' ';
    write_file(alias, other);
    const Finished r = run({"render", doc.string(), "-o", alias.string()});
    EXPECT_EQ(r.status, 0);
    // The alias is now written like any other output.
    EXPECT_EQ(read_file(alias), viewer_page(text));
}

// The user nobody, owning the folder and the files, stands for an ordinary user where the tests
// run as root, to whom every file is writable.
constexpr uid_t NOBODY = 65534;

// Under root, runs through setpriv as nobody with no extra groups, so file permissions apply; for
// other users the argv is returned unchanged.
std::vector<std::string> as_ordinary_user(std::vector<std::string> argv) {
    if (::geteuid() == 0) {
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(NOBODY),
                                   "--regid=" + std::to_string(NOBODY), "--clear-groups"});
    }
    return argv;
}

// The output is read-only for everyone. Under root, the folder, the input and the output all go to
// nobody, so the folder itself is writable and the refusal can come only from the file's mode.
TEST_F(Mvd, RenderRefusesToReplaceAFileTheUserMayNotWrite) {
    const fs::path doc = file("doc.mvd", document(manifest_with("T", "[]")));
    const fs::path out = file("out.html", "read-only page");
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (::geteuid() == 0) {
        for (const fs::path& path : {dir_, doc, out}) {
            ASSERT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0) << path;
        }
    }
    const test::ProcessResult r =
        test::run_process(as_ordinary_user({MVD_PATH, "render", doc.string(), "-o", out.string()}),
                          test::current_environment());
    // Status 1, a write failure, not 2, a usage error.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    // The system's reason follows on the next line, after the output's path.
    EXPECT_EQ(r.err, "Çıktı yazılamadı.\n" + out.string() + ": Permission denied\n");
    EXPECT_EQ(read_file(out), "read-only page");
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "out.html"}));
}

// As a copy onto the file would leave them: its mode, and its owner where the user may keep it.
// Root may replace a read-only file of another user; it stays that user's and read-only.
TEST_F(Mvd, RenderKeepsTheModeAndOwnerOfTheFileItReplaces) {
    // Root replaces a 0444 file of nobody's; any other user replaces its own 0640 file.
    const std::string text = document(manifest_with("T", "[]"));
    const fs::path doc = file("doc.mvd", text);
    const fs::path out = file("out.html", "old page");
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(out.c_str(), root ? 0444 : 0640), 0);
    if (root) {
        ASSERT_EQ(::chown(out.c_str(), NOBODY, NOBODY), 0);
    }
    struct stat before {};
    // Taken before the render, to compare inode, mode and owner afterwards.
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    const Finished r = run({"render", doc.string(), "-o", out.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(out), viewer_page(text));
    struct stat after {};
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file took its place
    // Only the permission bits are compared; the file type bits are masked off.
    EXPECT_EQ(after.st_mode & 07777, root ? 0444u : 0640u);
    // The owner and group are kept even though the file is new.
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// The link is relative: "site/page.html" from the folder.
TEST_F(Mvd, RenderThroughALinkWritesItsTargetAndKeepsTheLink) {
    const std::string text = document(manifest_with("T", R"([{"type":"quote","text":"q"}])"));
    const fs::path doc = file("doc.mvd", text);
    fs::create_directory(dir_ / "site");
    const fs::path target = file("site/page.html", "old page");
    fs::create_symlink("site/page.html", dir_ / "link.html");
    // The output is named through the link.
    const Finished r = run({"render", doc.string(), "-o", (dir_ / "link.html").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
    // The link's own text is unchanged, not only its kind.
    EXPECT_EQ(fs::read_symlink(dir_ / "link.html"), "site/page.html");
    EXPECT_EQ(read_file(target), viewer_page(text));
    // The new file took the target's place; nothing is left beside either.
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "site", "link.html"}));
    // A temporary file made beside the target would show up here as a second entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "site"), fs::directory_iterator()), 1);
}

// Writes into the device node rather than replacing it, whether named directly or through a link.
TEST_F(Mvd, RenderWritesIntoACharacterDeviceAndLeavesItOne) {
    // Creating a device node needs root, so other users skip this test.
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const fs::path doc = file("doc.mvd", document(manifest_with("T", "[]")));
    const fs::path device = dir_ / "null";
    // A character device, mode 0666, made with mknod in the test's folder.
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink("null", dir_ / "to-null");
    for (const fs::path& out : {device, dir_ / "to-null"}) {
        SCOPED_TRACE(out);
        const Finished r = run({"render", doc.string(), "-o", out.string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // symlink_status looks at the node itself, which is still a character device and not a
        // regular file.
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
        EXPECT_TRUE(fs::is_symlink(dir_ / "to-null"));
        EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "null", "to-null"}));
    }
}

// A missing file gets a finding with the system's reason in parentheses, and checking goes on to
// the next file.
TEST_F(Mvd, CheckSaysOkForAGoodFileAndTheSystemsReasonForAMissingOne) {
    const fs::path good = file("good.mvd", document(manifest_with("T", "[]")));
    const std::string missing = (dir_ / "missing.mvd").string();
    const Finished r = run({"check", good.string(), missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good.string() + ": ok\n" + missing +
                         ": Dosya açılamadı. (No such file or directory)\n");

    // The same path given twice is checked and reported twice, with status 0.
    const Finished only_good = run({"check", good.string(), good.string()});
    EXPECT_EQ(only_good.status, 0);
    EXPECT_EQ(only_good.out, good.string() + ": ok\n" + good.string() + ": ok\n");
}

// Unlike check, render puts "Dosya açılamadı." on the first line, and the path with the system's
// reason on the next.
TEST_F(Mvd, RenderOfAMissingFileGivesTheReasonOnTheNextLine) {
    const std::string missing = (dir_ / "missing.mvd").string();
    const Finished r = run({"render", missing, "-o", (dir_ / "out.html").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Dosya açılamadı.\n" + missing + ": No such file or directory\n");
    // The output is not created when the input cannot be read.
    EXPECT_TRUE(names_in_folder().empty());
}

// /proc/self/pagemap says its size is 0 and goes on for as long as the address space. With its
// address space bounded, mvd refuses it at its reading ceiling of 1 GiB; following it further
// would end in a failure for want of memory instead, with another reason.
TEST_F(Mvd, RefusesAFileOfNoSizeThatNeverEndsWithinBoundedMemory) {
    // A link named .mvd, so the file is taken as a document.
    const fs::path endless = dir_ / "endless.mvd";
    fs::create_symlink("/proc/self/pagemap", endless);
    // The reason text states a limit of 1024 MiB, that is 1 GiB.
    const std::string reason = "no size known in advance, and longer than 1024 MiB";
    // Runs mvd directly or under an address-space limit; `input` is its standard input.
    const auto bounded = [](const std::vector<std::string>& args, const std::string& input) {
        // AddressSanitizer reserves terabytes of address space for itself and cannot start
        // under a bound: the sanitizer build reads up to the ceiling unbounded.
        std::vector<std::string> argv = {MVD_PATH};
        // 3ULL << 30 is 3 GiB of address space, room for the 1 GiB ceiling but not for endless
        // reading.
        if (!TAVROK_SANITIZED) argv = {"prlimit", "--as=" + std::to_string(3ULL << 30), MVD_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run_process(argv, test::current_environment(), {.input = input, .output = ""});
    };
    // Check reads the file by its name through the link.
    const test::ProcessResult check = bounded({"check", endless.string()}, "/dev/null");
    EXPECT_EQ(check.exit_code, 1);
    // Check puts the reason in parentheses on the same line as the path.
    EXPECT_EQ(check.out, endless.string() + ": Dosya açılamadı. (" + reason + ")\n");

    // This test's own map: mvd's would be opened before mvd starts, and end when it does.
    const std::string own_map = "/proc/" + std::to_string(::getpid()) + "/pagemap";
    // The file reaches mvd through its standard input, so its size is unknown beforehand.
    const test::ProcessResult piped = bounded({"render", "-"}, own_map);
    EXPECT_EQ(piped.exit_code, 1);
    EXPECT_EQ(piped.out, "");
    // Render puts the reason on the next line, with "-" for standard input.
    EXPECT_EQ(piped.err, "Dosya açılamadı.\n-: " + reason + "\n");
    // Only the link is left; nothing was written.
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"endless.mvd"}));
}

// A command line with where its answer goes: exit status, the stream that carries the answer
// (the other stays empty) and the answer's first line.
struct Convention {
    // GOOD and DIR are replaced with real paths before the run.
    std::vector<std::string> args;  // GOOD stands for a sound document's path
    // 0 on success, 1 when a file fails to check, 2 for a usage error.
    int status;
    // Which stream carries the answer; the other one must stay empty.
    bool on_stdout;
    // GOOD in it is replaced too, as in the arguments.
    std::string first_line;
};

// After "--", "-x" is a file name, not an option, so it fails as a missing file with status 1.
TEST_F(Mvd, FollowsTheCommandLineConventions) {
    const fs::path good = file("good.mvd", document(manifest_with("T", "[]")));
    // Built by concatenating string literals, so TAVROK_VERSION must be a string literal macro.
    const std::string version = "mvd " TAVROK_VERSION;
    const std::vector<Convention> cases = {
        {{"--help"}, 0, true, "Kullanım:"},
        {{"-h"}, 0, true, "Kullanım:"},
        {{"check", "--help"}, 0, true, "Kullanım:"},
        {{"render", "-h"}, 0, true, "Kullanım:"},
        {{"--version"}, 0, true, version},
        {{"check", "--version"}, 0, true, version},
        {{"render", "--version"}, 0, true, version},
        {{}, 2, false, "mvd: komut eksik (check, render, pack, extract ya da schema)"},
        {{"check"}, 2, false, "mvd: check en az bir DOSYA ister"},
        {{"frob", "GOOD"}, 2, false, "mvd: bilinmeyen komut: frob"},
        {{"--frob"}, 2, false, "mvd: bilinmeyen seçenek: --frob"},
        {{"check", "-x", "GOOD"}, 2, false, "mvd: bilinmeyen seçenek: -x"},
        {{"check", "GOOD", "--strict"}, 2, false, "mvd: bilinmeyen seçenek: --strict"},
        {{"check", "--format=xml", "GOOD"},
         2,
         false,
         "mvd: bilinmeyen biçim: xml (text, json ya da sarif)"},
        {{"render", "-x", "GOOD"}, 2, false, "mvd: bilinmeyen seçenek: -x"},
        {{"render"}, 2, false, "mvd: render bir DOSYA ister"},
        {{"render", "GOOD", "GOOD"}, 2, false, "mvd: render tek DOSYA alır, fazlası: GOOD"},
        {{"render", "GOOD", "-o"}, 2, false, "mvd: -o ardından ÇIKTI bekleniyor"},
        {{"render", "GOOD", "-o", ""}, 2, false, "mvd: ÇIKTI boş olamaz"},
        {{"render", "-o", "DIR/a"}, 2, false, "mvd: render bir DOSYA ister"},
        {{"render", "GOOD", "-o", "DIR/a", "-o", "DIR/b"}, 2, false, "mvd: -o bir kez verilebilir"},
        {{"check", "--", "-x"}, 1, true, "-x: Dosya açılamadı. (No such file or directory)"},
    };
    // Each case runs in the same folder, and the folder is checked once at the end.
    for (const auto& c : cases) {
        std::vector<std::string> args;
        for (const std::string& a : c.args) {
            // GOOD is replaced first; DIR then turns output names into paths inside the folder.
            args.push_back(
                replace_all(replace_all(a, "GOOD", good.string()), "DIR", dir_.string()));
        }
        // The arguments are printed with any failure to show which case it was.
        SCOPED_TRACE(testing::PrintToString(args));
        const Finished r = run(args);
        EXPECT_EQ(r.status, c.status);
        // `answer` is the stream that carries the answer, chosen by `on_stdout`.
        const std::string& answer = c.on_stdout ? r.out : r.err;
        EXPECT_EQ(first_line(answer), replace_all(c.first_line, "GOOD", good.string()));
        // The other stream is empty.
        EXPECT_EQ(c.on_stdout ? r.err : r.out, "");
        // A usage error says what was wrong, then how the tool is used.
        if (c.status == 2) {
            // A usage error says what was wrong, then gives the usage text after it.
            EXPECT_NE(answer.find("\nKullanım:\n"), std::string::npos);
        }
    }
    // The usage errors with -o under DIR created no file.
    EXPECT_EQ(names_in_folder(), std::set<std::string>{"good.mvd"});
}

// Compares the rendered page with the viewer's page, byte for byte.
TEST_F(Mvd, RenderWritesExactlyTheViewersPage) {
    const std::string text = document(manifest_with(
        "Rapor", R"([{"type":"markdown","md":"## A\n**b**"},{"type":"quote","text":"q"}])"));
    const fs::path path = file("doc.mvd", text);
    const Finished r = run({"render", path.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, viewer_page(text));
    // The page ends at "</html>" with no line end after it.
    EXPECT_TRUE(r.out.ends_with("</html>"));
}

// The title holds the JSON escape of a lone high surrogate.
TEST_F(Mvd, RenderWritesALoneSurrogateAsTheReplacementCharacter) {
    const fs::path path = file("doc.mvd", document(manifest_with(R"(a\ud800b)", "[]")));
    const Finished r = run({"render", path.string()});
    EXPECT_EQ(r.status, 0);
    // The literal is split in two because a hex escape takes every hex digit after it, and 'b' is
    // one; EF BF BD is the UTF-8 of U+FFFD.
    EXPECT_NE(r.out.find("<title>a\xEF\xBF\xBD"
                         "b</title>"),
              std::string::npos);
    // No part of the output is invalid UTF-8.
    EXPECT_TRUE(is_valid_utf8(r.out));
}

// Rendered first with no existing output, then over a longer old file, so leftover old bytes past
// the end would show.
TEST_F(Mvd, RenderToAFileReplacesItWhole) {
    const std::string text = document(manifest_with("T", R"([{"type":"callout","text":"c"}])"));
    const fs::path path = file("doc.mvd", text);
    const fs::path out = dir_ / "out.html";
    for (const char* before : {"", "old content that is longer than nothing"}) {
        // An empty `before` means the output does not exist yet.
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

// The output's folder is missing, or the output is itself a folder.
TEST_F(Mvd, RenderThatCannotWriteItsOutputFailsAndLeavesNothing) {
    const fs::path path = file("doc.mvd", document(manifest_with("T", "[]")));
    fs::create_directory(dir_ / "folder");
    for (const fs::path& out : {dir_ / "absent" / "out.html", dir_ / "folder"}) {
        const Finished r = run({"render", path.string(), "-o", out.string()});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_EQ(r.out, "") << out;
        EXPECT_EQ(first_line(r.err), "Çıktı yazılamadı.") << out;
    }
    // The folder named as output is untouched and stays empty.
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "folder"}));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// Writes to /dev/full fail with "No space left on device", so the run must not report success.
TEST_F(Mvd, AFailedWriteToStandardOutputIsAFailure) {
    const fs::path path = file("doc.mvd", document(manifest_with("T", "[]")));
    const Finished render = run({"render", path.string()}, "/dev/full");
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(first_line(render.err), "Çıktı yazılamadı.");
    // Check's ok lines go to standard output too, so a failed write there also makes the status 1.
    EXPECT_EQ(run({"check", path.string()}, "/dev/full").status, 1);
}

// A table whose page runs to several megabytes, with texts that need escaping and a lone
// surrogate in every row, followed by `more` blocks.
std::string long_document(const std::string& more = "") {
    // 60,000 rows, each with characters the page must escape, a lone surrogate, the row number and
    // a large number.
    std::string rows;
    for (int r = 0; r < 60'000; ++r) {
        // Commas only between rows, so the list stays valid JSON.
        if (r != 0) rows += ',';
        rows += R"(["<a> & \"b\" \ud800",)" + std::to_string(r) + ",1.5e300]";
    }
    // `more` comes right after the table block, inside the blocks list, so it must start with a
    // comma.
    return document(manifest_with(
        "T", R"([{"type":"table","columns":["x"],"rows":[)" + rows + "]}" + more + "]"));
}

TEST_F(Mvd, RenderWritesALongPageExactlyAsTheViewerShowsIt) {
    const std::string text = long_document();
    const std::string expected = viewer_page(text);
    // Guards the premise that the page runs over 4 MiB.
    ASSERT_GT(expected.size(), 4u << 20);
    const fs::path path = file("doc.mvd", text);
    const Finished to_stdout = run({"render", path.string()});
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.err, "");
    // EXPECT_TRUE of == is used so that a mismatch does not print both multi-megabyte strings.
    EXPECT_TRUE(to_stdout.out == expected);
    const fs::path out = file("out.html", "old content");
    const Finished to_file = run({"render", path.string(), "-o", out.string()});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.err, "");
    // The file holds the same bytes as standard output did.
    EXPECT_TRUE(read_file(out) == expected);
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "out.html"}));
}

// The failure comes after megabytes of page have been rendered.
TEST_F(Mvd, RenderOfALongPageThatFailsLateWritesNothing) {
    // The null KPI item comes as blocks[1], after the long table.
    const fs::path path = file("doc.mvd", long_document(R"(,{"type":"kpis","items":[null]})"));
    const Finished to_stdout = run({"render", path.string()});
    EXPECT_EQ(to_stdout.status, 1);
    // Nothing of the pages already rendered reaches standard output.
    EXPECT_EQ(to_stdout.out, "");
    EXPECT_EQ(first_line(to_stdout.err), "blocks[1].items[0]: KPI öğesi null olamaz.");
    const fs::path out = file("out.html", "old content");
    const Finished to_file = run({"render", path.string(), "-o", out.string()});
    EXPECT_EQ(to_file.status, 1);
    EXPECT_EQ(first_line(to_file.err), "blocks[1].items[0]: KPI öğesi null olamaz.");
    // The old output keeps its content, and no partial file is left beside it.
    EXPECT_EQ(read_file(out), "old content");
    EXPECT_EQ(names_in_folder(), (std::set<std::string>{"doc.mvd", "out.html"}));
}

// The example documents: the three sound ones render, the broken draft is reported.
TEST_F(Mvd, ChecksAndRendersTheExamples) {
    // TAVROK_SOURCE_DIR must be a string literal; it is concatenated with the path.
    const std::string examples = TAVROK_SOURCE_DIR "/examples/";
    const Finished check = run({"check", examples + "rapor.mvd", examples + "not.mvd",
                                examples + "duyuru.mvd", examples + "hatali.mvd"});
    EXPECT_EQ(check.status, 1);
    std::istringstream lines(check.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    // Checked first so that the lookups below stay within the list; the broken draft may add more
    // than one line.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], examples + "rapor.mvd: ok");
    EXPECT_EQ(all[1], examples + "not.mvd: ok");
    EXPECT_EQ(all[2], examples + "duyuru.mvd: ok");
    // Only the first finding of the broken draft is compared.
    EXPECT_EQ(all[3], examples + "hatali.mvd:12:5: schema: Beklenen movra/mvd/1.0.");

    const Finished render = run({"render", examples + "rapor.mvd"});
    EXPECT_EQ(render.status, 0);
    // The render output is compared with the viewer's page for the same file.
    EXPECT_EQ(render.out, viewer_page(read_file(examples + "rapor.mvd")));
}

}  // namespace
}  // namespace tavrok
