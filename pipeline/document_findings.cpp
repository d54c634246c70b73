#include "pipeline/document_findings.h"

#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "format/extract_manifest.h"
#include "format/json_locate.h"
#include "format/utf8.h"
#include "pipeline/process_document.h"

namespace tavrok {
namespace {

// A finding at a byte offset of the content, before its line and column are known.
struct AtOffset {
    std::size_t offset;
    std::string path;
    std::string message;
};

std::vector<Finding> placed(std::string_view content, std::vector<AtOffset> found) {
    std::vector<std::size_t> offsets;
    for (const AtOffset& f : found) offsets.push_back(f.offset);
    const std::vector<TextPosition> positions = text_positions(content, offsets);
    std::vector<Finding> findings;
    for (std::size_t k = 0; k < found.size(); ++k) {
        findings.push_back({.severity = Severity::error,
                            .position = positions[k],
                            .path = std::move(found[k].path),
                            .message = std::move(found[k].message)});
    }
    return findings;
}

using Span = std::pair<std::size_t, std::size_t>;

// Where the manifest text of a document that has one begins and ends.
Span manifest_span(std::string_view content) {
    const std::string_view text = *find_manifest_text(content);
    const auto begin = static_cast<std::size_t>(text.data() - content.data());
    return {begin, begin + text.size()};
}

// Where the JSON text of a manifest file begins and ends: all of it but the whitespace around.
Span manifest_file_span(std::string_view content) {
    const std::string_view text = trim_whitespace(content);
    const auto begin = static_cast<std::size_t>(text.data() - content.data());
    return {begin, begin + text.size()};
}

// A manifest whose text is no JSON value; `content` holds nothing else to explain it by.
AtOffset json_finding(std::string_view /*content*/, const ExtractionFailure& failure) {
    return {failure.json.offset, "",
            "Manifest JSON değil: " + std::string(json_problem_text(failure.json.problem)) + "."};
}

AtOffset extraction_finding(std::string_view content, const ExtractionFailure& failure) {
    switch (failure.problem) {
        case ExtractionProblem::no_element:
            return {failure.offset, "",
                    "id=\"mvd-content\" olan öğe yok (çift tırnakla ve küçük harfle yazılmalı)."};
        case ExtractionProblem::start_tag_unclosed:
            return {failure.offset, "",
                    "id=\"mvd-content\" olan öğenin başlangıç etiketi kapanmıyor ('>' "
                    "bekleniyor)."};
        case ExtractionProblem::element_unclosed:
            return {failure.offset, "", "Manifest öğesi kapanmıyor (\"</script>\" bekleniyor)."};
        case ExtractionProblem::not_json:
            break;
    }
    // A "</script>" written inside a text of the manifest closes the element there: the JSON
    // breaks off at the end of what is left, and the rest of it follows the tag.
    const std::size_t end = manifest_span(content).second;
    const std::size_t closing = content.find(CLOSING_TAG, end);
    if (failure.json.offset == end &&
        content.find(CLOSING_TAG, closing + CLOSING_TAG.size()) != std::string_view::npos) {
        return {closing, "",
                "Manifest metnindeki \"</script>\" manifesti erken bitiriyor; metinde "
                "\"<\\/script>\" yazın."};
    }
    return json_finding(content, failure);
}

AtOffset not_present_finding(std::size_t manifest_begin) {
    return {manifest_begin, "", "Manifest boş: null, false, 0 ya da \"\" manifest sayılmaz."};
}

std::optional<AtOffset> invalid_utf8_finding(std::string_view content) {
    const std::size_t valid = valid_utf8_length(content);
    if (valid == content.size()) return std::nullopt;
    return AtOffset{valid, "",
                    "Geçersiz UTF-8 (bayt " + std::to_string(valid) + "); belge UTF-8 olmalı."};
}

// The message of a render failure without the path that its description starts with.
std::string without_path(const RenderFailure& failure) {
    const std::string prefix = failure.path + ": ";
    if (failure.description.starts_with(prefix)) return failure.description.substr(prefix.size());
    return failure.description;
}

// How a kind of file is read: the pipeline that takes it, where its manifest text stands, and
// what says why it has none.
template <class Process>
struct Reading {
    Process process;
    Span (*span)(std::string_view content);
    AtOffset (*explain)(std::string_view content, const ExtractionFailure& failure);
};

template <class Process>
std::vector<Finding> findings_of(std::string content, const Reading<Process>& reading) {
    if (auto invalid = invalid_utf8_finding(content)) return placed(content, {std::move(*invalid)});
    // The pipeline decodes the manifest's texts in place; findings are placed in the original.
    const std::string original = content;
    // Only whether the page renders matters, not the page itself.
    const DocumentOutcome outcome = reading.process(std::move(content), [](std::span<char>) {});
    std::vector<AtOffset> found;
    if (const auto* none = std::get_if<NoManifest>(&outcome)) {
        if (!none->failure) {
            return placed(original, {not_present_finding(reading.span(original).first)});
        }
        return placed(original, {reading.explain(original, *none->failure)});
    }
    if (const auto* rejected = std::get_if<ManifestRejected>(&outcome)) {
        for (const ManifestIssue& issue : rejected->issues) {
            found.push_back({0, issue.path, issue.message});
        }
    } else if (const auto* failure = std::get_if<RenderFailure>(&outcome)) {
        found.push_back({0, failure->path, without_path(*failure)});
    } else {
        return {};
    }
    std::vector<std::string> paths;
    for (const AtOffset& f : found) paths.push_back(f.path);
    const auto [begin, end] = reading.span(original);
    const std::vector<std::size_t> offsets = locate_json_paths(original, begin, end, paths);
    for (std::size_t k = 0; k < found.size(); ++k) found[k].offset = offsets[k];
    return placed(original, std::move(found));
}

}  // namespace

std::vector<Finding> document_findings(std::string content) {
    const auto process = [](std::string text, const PageDrain& drain) {
        return process_document(std::move(text), drain);
    };
    return findings_of(std::move(content),
                       Reading<decltype(process)>{process, manifest_span, extraction_finding});
}

std::vector<Finding> manifest_findings(std::string content) {
    return findings_of(std::move(content), Reading<decltype(&process_manifest)>{
                                               process_manifest, manifest_file_span, json_finding});
}

Expected<std::string_view, Finding> carried_manifest_text(std::string_view content) {
    std::optional<AtOffset> missing = invalid_utf8_finding(content);
    if (!missing) {
        const Expected<JsonDocument, ExtractionFailure> extracted =
            extract_manifest(std::string(content));
        if (!extracted) {
            missing = extraction_finding(content, extracted.error());
        } else if (!is_present(extracted->root())) {
            missing = not_present_finding(manifest_span(content).first);
        }
    }
    if (missing) return unexpected(std::move(placed(content, {std::move(*missing)}).front()));
    return *find_manifest_text(content);
}

}  // namespace tavrok
