// The whole pipeline from the bytes of a file: strict decoding, extraction, validation, rendering
// and the page's output encoding. On every input each stage finishes, gives the same outcome
// twice, and a rendered page passes the page check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "format/extract_manifest.h"
#include "format/utf8.h"
#include "format/validate_manifest.h"
#include "fuzz/json_tree.h"
#include "fuzz/page_check.h"
#include "fuzz/require.h"
#include "pipeline/process_document.h"
#include "render/render_document.h"

using namespace tavrok;

namespace {

// Two results agree when both accept, or both reject with the same issues in the same order,
// compared path by path and message by message. Accepted values are not compared here because the
// trees were already matched with same_tree.
bool same_issues(const ValidationResult& a, const ValidationResult& b) {
    if (a.has_value() != b.has_value()) return false;
    if (a) return true;
    if (a.error().size() != b.error().size()) return false;
    for (std::size_t i = 0; i < a.error().size(); ++i) {
        if (a.error()[i].path != b.error()[i].path ||
            a.error()[i].message != b.error()[i].message) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Input that is not strict UTF-8 is skipped, since the file reader refuses it before any stage
    // below.
    if (!is_valid_utf8(text)) return 0;

    // The viewer's own pipeline must end where the stages below end.
    DocumentOutcome outcome = process_document(text);

    // Extraction runs twice on the same text, and every stage must agree with its second run.
    const auto first = extract_manifest(text);
    const auto second = extract_manifest(text);
    require(first.has_value() == second.has_value(), "extraction is deterministic");
    // A root that is absent counts the same as no extraction: the viewer must report NoManifest.
    if (!first || !is_present(first->root())) {
        require(std::holds_alternative<NoManifest>(outcome), "the viewer finds no manifest");
        return 0;
    }
    require(same_tree(first->root(), second->root()), "extraction gives the same tree twice");

    const ValidationResult verdict = validate_manifest(first->root());
    // The second tree is validated too, and its issues must match one for one.
    require(same_issues(verdict, validate_manifest(second->root())), "validation is deterministic");
    if (!verdict) {
        require(!verdict.error().empty(), "a rejection lists its issues");
        const auto* rejected = std::get_if<ManifestRejected>(&outcome);
        // Only the number of issues is compared with the viewer's outcome, not their text.
        require(rejected && rejected->issues.size() == verdict.error().size(),
                "the viewer rejects the manifest with its issues");
        return 0;
    }

    // The first tree is rendered with the input size and the second without it, and the two must
    // still agree.
    const auto page = render_document(*verdict, size);
    const auto again = render_document(second->root());
    require(page.has_value() == again.has_value(), "rendering is deterministic");
    if (!page) {
        const std::string& description = page.error().description;
        require(description == again.error().description, "the same failure twice");
        // A failure description must be non-empty and free of line feeds.
        require(!description.empty() && description.find('\n') == std::string::npos,
                "a render failure is one line");
        const auto* failure = std::get_if<RenderFailure>(&outcome);
        require(failure && failure->description == description, "the viewer fails alike");
        return 0;
    }
    // A rendered page must be identical byte for byte on both runs and in the viewer's outcome.
    require(*page == *again, "the same page twice");
    const auto* shown = std::get_if<RenderedDocument>(&outcome);
    require(shown && shown->html == *page, "the viewer shows the same page");
    // find_page_fault returns a description when the page breaks a rule, and require(false)
    // reports that description as the failure.
    if (auto fault = find_page_fault(*verdict, *page)) require(false, *fault);
    // The page may hold unpaired surrogates. Once to_utf8 turns them into U+FFFD, the result must
    // be strict UTF-8.
    require(is_valid_utf8(to_utf8(*page)), "the page leaves as UTF-8");
    return 0;
}
