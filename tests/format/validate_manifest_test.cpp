#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/extract_manifest.h"
#include "format/text_file.h"
#include "format/validate_manifest.h"

namespace tavrok {
namespace {

using Issues = std::vector<std::pair<std::string, std::string>>;

const std::string SCHEMA = "Beklenen movra/mvd/1.0.";
const std::string LANG = "lang en az 2 karakter olmalı.";
const std::string MODE = "mode şunlardan biri olmalı: sealed, linked.";
const std::string TITLE = "title zorunlu.";
const std::string BLOCKS = "blocks dizi olmalı.";
const std::string BLOCK = "Her blok type alanı içermeli.";
const std::string OBJECT = "Manifest nesne olmalı.";

// A sound manifest with one member replaced (or, with an empty value, left out).
std::string with(const std::string& name, const std::string& value) {
    const std::vector<std::pair<std::string, std::string>> members = {
        {"schema", "\"movra/mvd/1.0\""},
        {"lang", "\"tr\""},
        {"mode", "\"sealed\""},
        {"title", "\"Rapor\""},
        {"blocks", "[{\"type\": \"markdown\"}]"},
    };
    std::string json = "{";
    for (const auto& [member, sound] : members) {
        const std::string& written = member == name ? value : sound;
        if (written.empty()) continue;
        if (json.size() > 1) json += ", ";
        json += "\"" + member + "\": " + written;
    }
    return json + "}";
}

Issues issues_of(const ValidationResult& result) {
    Issues out;
    if (result) return out;
    for (const auto& issue : result.error()) out.emplace_back(issue.path, issue.message);
    return out;
}

struct Case {
    std::string json;
    Issues issues;  // empty: accepted
};

TEST(ValidateManifest, ChecksEveryMemberInTheFixedOrder) {
    const std::vector<Case> cases = {
        {with("", ""), {}},
        {with("blocks", "[]"), {}},
        {"{}",
         {{"schema", SCHEMA},
          {"lang", LANG},
          {"mode", MODE},
          {"title", TITLE},
          {"blocks", BLOCKS}}},
        {"[]", {{"", OBJECT}}},
        {"[{\"schema\": \"movra/mvd/1.0\"}]", {{"", OBJECT}}},
        {"\"a\"", {{"", OBJECT}}},
        {"5", {{"", OBJECT}}},
        {"true", {{"", OBJECT}}},
        {"null", {{"", OBJECT}}},
        {with("blocks", R"([{"type": "markdown"}, 5, {"type": "  "}, {"type": 1}, {}, null])"),
         {{"blocks[1].type", BLOCK},
          {"blocks[2].type", BLOCK},
          {"blocks[3].type", BLOCK},
          {"blocks[4].type", BLOCK},
          {"blocks[5].type", BLOCK}}},
        {with("blocks", R"([{"type": "\u3000"}, {"type": ["x"]}, [], {"Type": "x"}])"),
         {{"blocks[0].type", BLOCK},
          {"blocks[1].type", BLOCK},
          {"blocks[2].type", BLOCK},
          {"blocks[3].type", BLOCK}}},
        {with("blocks", R"({"0": {"type": "x"}})"), {{"blocks", BLOCKS}}},
        {with("blocks", "\"[]\""), {{"blocks", BLOCKS}}},
        {with("blocks", "null"), {{"blocks", BLOCKS}}},
        {with("title", R"("\u00a0\u00a0")"), {{"title", TITLE}}},
        {with("title", R"("\u3000")"), {{"title", TITLE}}},
        {with("title", R"("")"), {{"title", TITLE}}},
        {with("title", "5"), {{"title", TITLE}}},
        {with("title", R"(" a ")"), {}},
        {with("lang", R"("t")"), {{"lang", LANG}}},
        {with("lang", R"("  ")"), {}},
        {with("lang", R"("\ud83d\ude00")"), {}},
        {with("lang", R"("\u00e9")"), {{"lang", LANG}}},
        {with("lang", R"("e\u0301")"), {}},
        {with("lang", "12"), {{"lang", LANG}}},
        {with("lang", "[\"tr\"]"), {{"lang", LANG}}},
        {with("schema", R"(" movra/mvd/1.0")"), {{"schema", SCHEMA}}},
        {with("schema", R"("movra/mvd/1.0 ")"), {{"schema", SCHEMA}}},
        {with("schema", R"("MOVRA/MVD/1.0")"), {{"schema", SCHEMA}}},
        {with("schema", R"("movra/mvd/1.1")"), {{"schema", SCHEMA}}},
        {with("schema", ""), {{"schema", SCHEMA}}},
        {with("mode", R"("linked")"), {}},
        {with("mode", R"("Sealed")"), {{"mode", MODE}}},
        {with("mode", R"(" sealed")"), {{"mode", MODE}}},
        {with("mode", "null"), {{"mode", MODE}}},
        {with("mode", ""), {{"mode", MODE}}},
        {R"({"schema": "x", "lang": "tr", "mode": "sealed", "title": "  ", "blocks": []})",
         {{"schema", SCHEMA}, {"title", TITLE}}},
        {R"({"schema": "movra/mvd/1.0", "lang": "tr", "mode": "sealed", "title": "T",
             "blocks": [], "title": ""})",
         {{"title", TITLE}}},
        {R"({"schema": "x", "schema": "movra/mvd/1.0", "lang": "tr", "mode": "linked",
             "title": "T", "blocks": [], "version": 2, "subtitle": 5})",
         {}},
        {with("blocks", R"([{"type": "section", "blocks": [{}, null, 5]}, {"type": " x"}])"), {}},
        {R"({"schema": 1, "lang": 1, "mode": 1, "title": 1, "blocks": [1, 2]})",
         {{"schema", SCHEMA},
          {"lang", LANG},
          {"mode", MODE},
          {"title", TITLE},
          {"blocks[0].type", BLOCK},
          {"blocks[1].type", BLOCK}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto doc = parse_json(c.json);
        ASSERT_TRUE(doc);
        const ValidationResult result = validate_manifest(doc->root());
        EXPECT_EQ(result.has_value(), c.issues.empty());
        EXPECT_EQ(issues_of(result), c.issues);
        if (result) {
            // The accepted manifest is the same tree, not a copy.
            EXPECT_EQ(result->kind, JsonKind::object);
            EXPECT_EQ(result->members, doc->root().members);
        } else {
            EXPECT_FALSE(result.error().empty());
        }
    }
}

TEST(ValidateManifest, AcceptedManifestKeepsItsValuesUntouched) {
    const auto doc =
        parse_json(with("title", R"("  Rapor\u00a0")").insert(1, R"("version": "2", )"));
    ASSERT_TRUE(doc);
    const ValidationResult result = validate_manifest(doc->root());
    ASSERT_TRUE(result);
    EXPECT_EQ(text_of(*member_of(*result, "title")), "  Rapor\xc2\xa0");
    EXPECT_EQ(text_of(*member_of(*result, "version")), "2");
}

TEST(ValidateManifest, ValidationOfAnAbsentValueRejectsIt) {
    const ValidationResult result = validate_manifest(json_absent());
    EXPECT_FALSE(result);
    EXPECT_EQ(issues_of(result), (Issues{{"", OBJECT}}));
}

TEST(KnownMode, GivesTheValueOnlyForAListedMode) {
    EXPECT_EQ(MANIFEST_SCHEMA, "movra/mvd/1.0");
    for (const std::string_view mode : MANIFEST_MODES) {
        const auto known = known_mode(json_text(mode));
        ASSERT_TRUE(known);
        EXPECT_EQ(text_of(*known), mode);
    }
    for (const JsonValue& v :
         {json_text("SEALED"), json_text("sealed "), json_text(""), json_null(), json_absent()}) {
        EXPECT_FALSE(known_mode(v));
    }
}

struct Example {
    std::string file;
    Issues issues;
};

TEST(Examples, ExtractAndValidateAsTheirAuthorsMeant) {
    const std::vector<Example> examples = {
        {"rapor.mvd", {}},
        {"not.mvd", {}},
        {"duyuru.mvd", {}},
        {"hatali.mvd",
         {{"schema", SCHEMA},
          {"lang", LANG},
          {"mode", MODE},
          {"title", TITLE},
          {"blocks[1].type", BLOCK},
          {"blocks[2].type", BLOCK},
          {"blocks[3].type", BLOCK}}},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.file);
        auto text = read_utf8_file(std::string(EXAMPLES_DIR) + "/" + e.file);
        ASSERT_TRUE(text) << text.error();
        const auto doc = extract_manifest(std::move(*text));
        ASSERT_TRUE(doc);
        EXPECT_EQ(issues_of(validate_manifest(doc->root())), e.issues);
    }
}

}  // namespace
}  // namespace tavrok
