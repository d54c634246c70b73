#include "pipeline/process_document.h"

#include <utility>

#include "format/expected.h"
#include "format/extract_manifest.h"
#include "render/render_document.h"

namespace tavrok {

DocumentOutcome process_document(std::string text) {
    const std::size_t size = text.size();
    Expected<JsonDocument, ExtractionFailure> extracted = extract_manifest(std::move(text));
    if (!extracted || !is_present(extracted->root())) return NoManifest{};
    ValidationResult validation = validate_manifest(extracted->root());
    if (!validation) return ManifestRejected{std::move(validation).error()};
    Expected<std::string, RenderFailure> page = render_document(*validation, size);
    if (!page) return std::move(page).error();
    return RenderedDocument{std::move(*extracted), std::move(page).value()};
}

std::string issues_message(const std::vector<ManifestIssue>& issues) {
    std::string message;
    for (const ManifestIssue& issue : issues) {
        if (!message.empty()) message += ISSUE_SEPARATOR;
        message += issue.message;
    }
    return message;
}

}  // namespace tavrok
