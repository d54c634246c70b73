#include "pipeline/document_findings.h"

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

// Where the manifest text of a document that has one begins and ends.
std::pair<std::size_t, std::size_t> manifest_span(std::string_view content) {
    const std::string_view text = *find_manifest_text(content);
    const auto begin = static_cast<std::size_t>(text.data() - content.data());
    return {begin, begin + text.size()};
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
    return {failure.json.offset, "",
            "Manifest JSON değil: " + std::string(json_problem_text(failure.json.problem)) + "."};
}

// The message of a render failure without the path that its description starts with.
std::string without_path(const RenderFailure& failure) {
    const std::string prefix = failure.path + ": ";
    if (failure.description.starts_with(prefix)) return failure.description.substr(prefix.size());
    return failure.description;
}

}  // namespace

std::vector<Finding> document_findings(std::string content) {
    const std::size_t valid = valid_utf8_length(content);
    if (valid != content.size()) {
        return placed(content, {{valid, "",
                                 "Geçersiz UTF-8 (bayt " + std::to_string(valid) +
                                     "); belge UTF-8 olmalı."}});
    }
    // The pipeline decodes the manifest's texts in place; findings are placed in the original.
    const std::string original = content;
    // Only whether the page renders matters, not the page itself.
    const DocumentOutcome outcome =
        process_document(std::move(content), [](std::string& page) { page.clear(); });
    std::vector<AtOffset> found;
    if (std::holds_alternative<NoManifest>(outcome)) {
        const Expected<JsonDocument, ExtractionFailure> extracted = extract_manifest(original);
        if (!extracted) return placed(original, {extraction_finding(original, extracted.error())});
        return placed(original, {{manifest_span(original).first, "",
                                  "Manifest boş: null, false, 0 ya da \"\" manifest sayılmaz."}});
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
    const auto [begin, end] = manifest_span(original);
    const std::vector<std::size_t> offsets = locate_json_paths(original, begin, end, paths);
    for (std::size_t k = 0; k < found.size(); ++k) found[k].offset = offsets[k];
    return placed(original, std::move(found));
}

}  // namespace tavrok
