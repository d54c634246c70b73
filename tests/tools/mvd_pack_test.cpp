// `mvd pack`, `mvd extract` and `mvd schema` run as processes: a manifest packed into a document
// comes back out the same, and the document shows as the manifest would.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bench/generate_documents.h"
#include "format/extract_manifest.h"
#include "format/json_value.h"
#include "format/utf8.h"
#include "tests/support/files.h"
#include "tests/tools/mvd_process.h"
#include "viewer/load_document.h"

namespace tavrok {
namespace {

namespace fs = std::filesystem;
using test::Finished;
using test::read_file;
using test::run_mvd;
using test::write_file;

// Whether two values are the same to the last code unit of every text and the last bit of every
// number, with the members of objects in their order, repeated names included.
bool same_value(const JsonValue& a, const JsonValue& b) {
    if (a.kind != b.kind || a.count != b.count) return false;
    switch (a.kind) {
        case JsonKind::absent:
        case JsonKind::null:
            return true;
        case JsonKind::boolean:
            return a.boolean == b.boolean;
        case JsonKind::number:
            return std::bit_cast<std::uint64_t>(a.number) == std::bit_cast<std::uint64_t>(b.number);
        case JsonKind::text:
            return text_of(a) == text_of(b);
        case JsonKind::list:
            for (std::size_t k = 0; k < a.count; ++k) {
                if (!same_value(a.items[k], b.items[k])) return false;
            }
            return true;
        case JsonKind::object:
            for (std::size_t k = 0; k < a.count; ++k) {
                if (a.members[k].name != b.members[k].name ||
                    !same_value(a.members[k].value, b.members[k].value)) {
                    return false;
                }
            }
            return true;
    }
    return false;
}

// Both JSON texts parse, as a manifest file is read, to the same value.
testing::AssertionResult same_manifest(const std::string& given, const std::string& got) {
    const auto a = parse_manifest_text(given);
    const auto b = parse_manifest_text(got);
    if (!a || !b) return testing::AssertionFailure() << "not JSON: " << (a ? got : given);
    if (!same_value(a->root(), b->root())) {
        return testing::AssertionFailure() << "given " << given << "\ngot " << got;
    }
    return testing::AssertionSuccess();
}

// The page the viewer puts into its frame for `text`, as UTF-8.
std::string viewer_page(const std::string& text) {
    auto state = load_document(text, "x.mvd");
    if (!state || !std::holds_alternative<ReadyState>(*state)) return "(no page)";
    return to_utf8(std::get<ReadyState>(*state).html);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A document written by hand around a well-formed manifest text: "</" can only stand inside its
// strings, where "<\/" reads back the same.
std::string by_hand(const std::string& manifest) {
    return "<p>el yazısı</p><script type=\"application/json\" id=\"mvd-content\">" +
           replace_all(manifest, "</", "<\\/") + "</script>";
}

const std::string HEAD = R"("schema":"movra/mvd/1.0","lang":"tr","mode":"sealed")";

// Manifests whose texts would break a container written carelessly, or whose value only a
// faithful copy keeps.
const std::vector<std::string> HOSTILE = {
    "{" + HEAD + R"(,"title":"</script><script>document.title='x'</script>","blocks":[)" +
        R"({"type":"markdown","md":"<!-- <script> ]]> </SCRIPT> <\/script> \u003c/script>"}]})",
    "{" + HEAD +
        ",\"title\":\"ayraç \xE2\x80\xA8 \\u2028 \xE2\x80\xA9 \\u2029 son\",\"blocks\":[]}",
    "{" + HEAD + R"(,"title":"yalnız \ud800 ve \udfff, çift \ud83d\ude00","\ud800":"\udc00",)" +
        R"("blocks":[{"type":"callout","text":"a\udbffb"}]})",
    "{" + HEAD + R"(,"title":"ilk","title":"son","blocks":[{"type":"quote","type":"markdown",)" +
        R"("md":"a","md":"<b>"}],"blocks":[{"type":"table","columns":["<th>"],)" +
        R"("rows":[[1e400,-0,0.1e-400,12.50,"</td>"]]}]})",
    "{" + HEAD + R"(,"title":"ters bölü \\ ve tırnak \" ve \\\" son","blocks":[)" +
        R"({"type":"callout","tone":"\\","text":"\"]}, ["}]})",
    "\xEF\xBB\xBF\r\n {" + HEAD +
        ",\r\n\"title\":\"BOM ve CR LF\",\"<x>\":\"</\",\"blocks\":[]}\r\n ",
};

// The few thousand manifests the benchmarks' generator makes: short memos and reports of every
// block type, each from its own seed.
std::vector<std::string> generated_documents() {
    std::vector<std::string> documents;
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
        documents.push_back(bench::generate_document(bench::DocumentShape::small, seed));
        documents.push_back(bench::generate_report(6 << 10, seed));
    }
    return documents;
}

class MvdPack : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mvd-pack-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& bytes) {
        write_file(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Packs `manifest`, whose document `original` shows, and expects the packed document to give
    // the manifest back, in both forms, and to show exactly as `original`; gives its path.
    std::string expect_round_trip(const std::string& name, const std::string& manifest,
                                  const std::string& original, bool pretty = true) {
        SCOPED_TRACE(name);
        const std::string packed = path(name + ".mvd");
        const Finished pack = run_mvd({"pack", file(name + ".json", manifest), "-o", packed});
        EXPECT_EQ(pack.status, 0) << pack.err;
        EXPECT_EQ(pack.err, "");
        const Finished extract = run_mvd({"extract", packed});
        EXPECT_EQ(extract.status, 0) << extract.err;
        EXPECT_TRUE(extract.out.ends_with('\n'));
        EXPECT_TRUE(same_manifest(manifest, extract.out));
        if (pretty) {
            EXPECT_TRUE(same_manifest(manifest, run_mvd({"extract", "--pretty", packed}).out));
        }
        const Finished shown = run_mvd({"render", file(name + "-original.mvd", original)});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(run_mvd({"render", packed}).out, shown.out);
        return packed;
    }

    // `mvd check` of all `packed` documents at once says ok for each.
    void expect_all_ok(const std::vector<std::string>& packed) {
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), packed.begin(), packed.end());
        const Finished check = run_mvd(args);
        EXPECT_EQ(check.status, 0) << check.out;
        std::string expected;
        for (const std::string& p : packed) expected += p + ": ok\n";
        EXPECT_EQ(check.out, expected);
    }

    fs::path dir_;
};

TEST_F(MvdPack, TheExamplesAndHostileManifestsComeBackTheSame) {
    std::vector<std::string> packed;
    for (const std::string name : {"rapor", "not", "duyuru"}) {
        const std::string original = read_file(TAVROK_SOURCE_DIR "/examples/" + name + ".mvd");
        const Finished extract =
            run_mvd({"extract", TAVROK_SOURCE_DIR "/examples/" + name + ".mvd"});
        ASSERT_EQ(extract.status, 0) << extract.err;
        // Exactly the text the viewer parses, with a line end.
        EXPECT_EQ(extract.out, std::string(*find_manifest_text(original)) + "\n");
        packed.push_back(expect_round_trip(name, extract.out, original));
    }
    for (std::size_t k = 0; k < HOSTILE.size(); ++k) {
        packed.push_back(
            expect_round_trip("hostile" + std::to_string(k), HOSTILE[k], by_hand(HOSTILE[k])));
    }
    expect_all_ok(packed);
}

// A few thousand manifests, each packed by its own process, two at a time. The packed documents
// are read back as the viewer reads them, in this process (`mvd extract` and `mvd render` are that
// same reading, as the tests above and RenderWritesExactlyTheViewersPage show), and checked by one
// `mvd check`.
TEST_F(MvdPack, GeneratedManifestsComeBackTheSame) {
    const std::vector<std::string> originals = generated_documents();
    std::vector<std::string> manifests;
    for (std::size_t k = 0; k < originals.size(); ++k) {
        manifests.push_back(
            file(std::to_string(k) + ".json", std::string(*find_manifest_text(originals[k]))));
    }
    std::vector<Finished> packs(originals.size());
    {
        std::vector<std::jthread> workers;
        for (std::size_t first = 0; first < 2; ++first) {
            workers.emplace_back([&, first] {
                for (std::size_t k = first; k < packs.size(); k += 2) {
                    packs[k] = run_mvd({"pack", manifests[k]});
                }
            });
        }
    }
    std::vector<std::string> packed;
    for (std::size_t k = 0; k < originals.size(); ++k) {
        SCOPED_TRACE(manifests[k]);
        ASSERT_EQ(packs[k].status, 0) << packs[k].err;
        const auto given = parse_manifest_text(read_file(manifests[k]));
        const auto got = extract_manifest(packs[k].out);
        ASSERT_TRUE(given && got);
        ASSERT_TRUE(same_value(given->root(), got->root()));
        ASSERT_EQ(viewer_page(packs[k].out), viewer_page(originals[k]));
        packed.push_back(file(std::to_string(k) + ".mvd", packs[k].out));
    }
    expect_all_ok(packed);
}

// Manifests the viewer would not show, with what `mvd pack` says about each: every finding at its
// line and column in the manifest file (FILE standing for its path).
struct Refused {
    std::string name;
    std::string json;
    std::string findings;
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

const Refused REFUSED[] = {
    {"not-json",
     "{\n  \"schema\": \"movra/mvd/1.0\",\n  \"lang\": \"tr\"\n  \"mode\": \"sealed\"\n}",
     "FILE:4:3: Manifest JSON değil: ',' ya da '}' bekleniyor.\n"},
    {"rejected",
     "{\"schema\": \"movra/mvd/1.0\",\n \"lang\": \"t\", \"mode\": \"sealed\",\n"
     " \"title\": \" \\u3000\",\n \"blocks\": [{\"type\": \"quote\"}, {\"type\": \"\"}]}",
     "FILE:2:2: lang: lang en az 2 karakter olmalı.\nFILE:3:2: title: title zorunlu.\n"
     "FILE:4:33: blocks[1].type: Her blok type alanı içermeli.\n"},
    {"render-failure",
     "{" + HEAD + ",\"title\":\"T\",\n\"blocks\":[{\"type\":\"table\",\"columns\":[\"A\",2]}]}",
     "FILE:2:42: blocks[0].columns[1]: Tablo sütun başlığı metin olmalı.\n"},
    {"null", "\n null\n", "FILE:2:2: Manifest boş: null, false, 0 ya da \"\" manifest sayılmaz.\n"},
    {"list", "[1]", "FILE:1:1: Manifest nesne olmalı.\n"},
    {"invalid-utf8", "{\"title\":\"\xC3\"}",
     "FILE:1:11: Geçersiz UTF-8 (bayt 10); belge UTF-8 olmalı.\n"},
};

class MvdPackRefuses : public MvdPack, public testing::WithParamInterface<Refused> {};

TEST_P(MvdPackRefuses, WithFindingsAboutTheFileAndWritesNothing) {
    const std::string input = file("manifest.json", GetParam().json);
    const std::string output = file("old.mvd", "eski belge");
    const std::string findings = replace_all(GetParam().findings, "FILE", input);
    const Finished to_file = run_mvd({"pack", input, "-o", output});
    EXPECT_EQ(to_file.status, 1);
    EXPECT_EQ(to_file.err, findings);
    EXPECT_EQ(read_file(output), "eski belge");
    const Finished to_stream = run_mvd({"pack", "-"}, "", input);
    EXPECT_EQ(to_stream.status, 1);
    EXPECT_EQ(to_stream.out, "");
    EXPECT_EQ(to_stream.err, replace_all(GetParam().findings, "FILE", "-"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

INSTANTIATE_TEST_SUITE_P(Manifests, MvdPackRefuses, testing::ValuesIn(REFUSED),
                         [](const auto& info) { return replace_all(info.param.name, "-", "_"); });

// A document without a manifest: `mvd extract` says what `mvd check` says, and writes nothing.
TEST_F(MvdPack, ExtractOfADocumentWithoutAManifestGivesChecksFinding) {
    const std::string output = file("old.json", "{}");
    for (const std::string& text :
         {std::string("<p>yok</p>"), by_hand("null"), by_hand("{\"a\":1,}"),
          std::string("<script id=\"mvd-content\">{\"title\":\"</script>\"}</script>"),
          std::string("\xFF")}) {
        SCOPED_TRACE(text);
        const std::string document = file("doc.mvd", text);
        const Finished check = run_mvd({"check", document});
        ASSERT_EQ(check.status, 1);
        const Finished extract = run_mvd({"extract", document, "-o", output});
        EXPECT_EQ(extract.status, 1);
        EXPECT_EQ(extract.out, "");
        EXPECT_EQ(extract.err, check.out);
        EXPECT_EQ(read_file(output), "{}");
    }
    // A manifest that validation rejects is still there to be taken out and mended.
    const Finished rejected = run_mvd({"extract", file("bad.mvd", by_hand("{\"title\":1}"))});
    EXPECT_EQ(rejected.status, 0);
    EXPECT_EQ(rejected.out, "{\"title\":1}\n");
}

// The output rules of `mvd render -o`: the input itself is refused and left alone, a link's target
// is written and the link kept, and standard input feeds a pipeline.
TEST_F(MvdPack, WritesItsOutputAsRenderDoes) {
    const std::string manifest = "{" + HEAD + ",\"title\":\"T\",\"blocks\":[]}";
    const std::string input = file("m.json", manifest);
    const Finished own = run_mvd({"pack", input, "-o", input});
    EXPECT_EQ(own.status, 2);
    EXPECT_EQ(read_file(input), manifest);
    const std::string document = file("doc.mvd", by_hand(manifest));
    EXPECT_EQ(run_mvd({"extract", document, "-o", document}).status, 2);
    EXPECT_EQ(read_file(document), by_hand(manifest));

    const std::string target = file("target.mvd", "eski");
    fs::create_symlink(target, path("link.mvd"));
    ASSERT_EQ(run_mvd({"pack", input, "-o", path("link.mvd")}).status, 0);
    EXPECT_TRUE(fs::is_symlink(path("link.mvd")));
    EXPECT_EQ(read_file(target), run_mvd({"pack", input}).out);

    // mvd extract a.mvd | (a change) | mvd pack - -o b.mvd
    const Finished extracted = run_mvd({"extract", "--pretty", target}, path("m2.json"));
    ASSERT_EQ(extracted.status, 0);
    const Finished packed = run_mvd({"pack", "-", "-o", path("b.mvd")}, "", path("m2.json"));
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(run_mvd({"check", path("b.mvd")}).status, 0);
    EXPECT_TRUE(same_manifest(manifest, run_mvd({"extract", path("b.mvd")}).out));
}

// `mvd schema` prints the schema file of the repository, which the package installs, and ajv with
// that schema agrees with `mvd check` on the generated manifests and on changes to them, apart
// from the rules that schema_agreement.mjs lists as beyond a schema.
TEST_F(MvdPack, TheSchemaAgreesWithCheck) {
    const Finished schema = run_mvd({"schema"});
    ASSERT_EQ(schema.status, 0);
    EXPECT_EQ(schema.out, read_file(TAVROK_SOURCE_DIR "/tools/mvd/mvd-manifest.schema.json"));
    const std::string schema_file = file("schema.json", schema.out);
    fs::create_directory(dir_ / "manifests");
    std::size_t count = 0;
    for (const std::string& original : generated_documents()) {
        file("manifests/" + std::to_string(count++) + ".json",
             std::string(*find_manifest_text(original)));
    }
    const test::ProcessResult agreement =
        // ajv follows nested sections by recursion: 1001 levels need more than node's default
        // stack.
        test::run_process({TAVROK_NODE, "--stack-size=4000",
                           TAVROK_SOURCE_DIR "/tests/tools/schema_agreement.mjs", MVD_PATH,
                           schema_file, path("manifests")},
                          test::current_environment());
    EXPECT_EQ(agreement.exit_code, 0) << agreement.out << agreement.err;
    EXPECT_EQ(agreement.err, "");
}

// A reader who opens a packed document in a browser sees its title, subtitle and the note, and the
// page runs nothing: the manifest stays one data element, whatever its texts hold.
TEST_F(MvdPack, ABrowserShowsTheNoteAndTheTitleAndRunsNothing) {
    ASSERT_STRNE(TAVROK_CHROMIUM, "") << "no chromium; scripts/setup installs it";
    const std::string title = "Rapor </script><script>document.title='çalıştı'</script>";
    const std::string manifest =
        "{" + HEAD + ",\"title\":\"" + title +
        "\",\"subtitle\":\"<!-- alt başlık\",\"blocks\":[{\"type\":"
        "\"markdown\",\"md\":\"]]><script>document.body.remove()</script>\"}]}";
    // A browser knows a page by its name; .mvd is not one it renders.
    const Finished pack = run_mvd({"pack", file("m.json", manifest), "-o", path("page.html")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    const test::ProcessResult browser = test::run_process(
        {"timeout", "60", TAVROK_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + path("profile"), "--dump-dom",
         "file://" + path("page.html")},
        test::current_environment());
    ASSERT_EQ(browser.exit_code, 0) << browser.err;
    const std::string& dom = browser.out;
    const std::string shown =
        "Rapor &lt;/script&gt;&lt;script&gt;document.title='çalıştı'&lt;/script&gt;";
    EXPECT_NE(dom.find("<html lang=\"tr\">"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>" + shown + "</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<h1>" + shown + "</h1>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;!-- alt başlık"), std::string::npos) << dom;
    EXPECT_NE(dom.find("Bu dosya bir Movra Document belgesidir; Tavrok ile açılır."),
              std::string::npos)
        << dom;
    std::size_t scripts = 0;
    for (std::size_t at = dom.find("<script"); at != std::string::npos;
         at = dom.find("<script", at + 1)) {
        ++scripts;
    }
    EXPECT_EQ(scripts, 1u) << dom;
    EXPECT_NE(dom.find("<script type=\"application/json\" id=\"mvd-content\">"), std::string::npos);
}

// The bash completion that the package installs offers the commands, each command's options and
// the files it takes.
TEST_F(MvdPack, BashCompletesCommandsOptionsAndFiles) {
    for (const char* name : {"a.mvd", "b.json", "c.txt"}) file(name, "");
    const struct {
        std::string line;
        std::string offered;
    } cases[] = {
        {"mvd ", "check render pack extract schema --help --version"},
        {"mvd ex", "extract"},
        {"mvd extract --p", "--pretty"},
        {"mvd check --format=s", "--format=sarif"},
        {"mvd pack ", "b.json"},
        {"mvd render ", "a.mvd"},
        {"mvd schema ", "--help"},
    };
    for (const auto& c : cases) {
        // What bash does on Tab: the words of the line, the last one being completed.
        const std::string script =
            "source /usr/share/bash-completion/bash_completion && source \"$0\" && cd \"$1\" && "
            "read -ra COMP_WORDS <<< \"$2\"; [[ $2 == *' ' ]] && COMP_WORDS+=(''); "
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$2; COMP_POINT=${#2}; _mvd; "
            "echo \"${COMPREPLY[*]}\"";
        const test::ProcessResult bash = test::run_process(
            {"bash", "-c", script, TAVROK_SOURCE_DIR "/packaging/mvd.bash-completion",
             dir_.string(), c.line},
            test::current_environment());
        EXPECT_EQ(bash.exit_code, 0) << bash.err;
        EXPECT_EQ(bash.out, c.offered + "\n") << c.line;
    }
}

}  // namespace
}  // namespace tavrok
