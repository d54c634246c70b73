#include "pipeline/process_document.h"

#include <utility>

#include "base/expected.h"
#include "format/extract_manifest.h"
#include "render/render_document.h"

namespace tavrok {

namespace {

// Extraction, validation and rendering, with the rendering step left to `render`, which gives
// the page (or its end) or the failure.
template <class Render>
DocumentOutcome run_pipeline(std::string text, Render render) {
    const std::size_t size = text.size();
    Expected<JsonDocument, ExtractionFailure> extracted = extract_manifest(std::move(text));
    if (!extracted || !is_present(extracted->root())) return NoManifest{};
    ValidationResult validation = validate_manifest(extracted->root());
    if (!validation) return ManifestRejected{std::move(validation).error()};
    Expected<std::string, RenderFailure> page = render(*validation, size);
    if (!page) return std::move(page).error();
    return RenderedDocument{std::move(*extracted), std::move(page).value()};
}

}  // namespace

DocumentOutcome process_document(std::string text) {
    return run_pipeline(std::move(text), [](const JsonValue& manifest, std::size_t size) {
        return render_document(manifest, size);
    });
}

DocumentOutcome process_document(std::string text, const PageDrain& drain) {
    return run_pipeline(
        std::move(text),
        [&drain](const JsonValue& manifest, std::size_t) -> Expected<std::string, RenderFailure> {
            std::string end;
            if (auto done = render_document_into(end, manifest, drain); !done) {
                return unexpected(std::move(done).error());
            }
            return end;
        });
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
