#include "pipeline/process_document.h"

#include <utility>

#include "base/expected.h"
#include "format/extract_manifest.h"
#include "render/render_document.h"

namespace tavrok {

namespace {

// Validation and rendering of what extraction gave, with the rendering step left to `render`,
// which gives the page (or its end) or the failure; `size` is the length of the text read.
template <class Render>
DocumentOutcome run_pipeline(Expected<JsonDocument, ExtractionFailure> extracted, std::size_t size,
                             Render render) {
    if (!extracted) return NoManifest{std::move(extracted).error()};
    if (!is_present(extracted->root())) return NoManifest{};
    ValidationResult validation = validate_manifest(extracted->root());
    if (!validation) return ManifestRejected{std::move(validation).error()};
    Expected<std::string, RenderFailure> page = render(*validation, size);
    if (!page) return std::move(page).error();
    return RenderedDocument{std::move(*extracted), std::move(page).value()};
}

// The rendering step that hands the page to `drain` in pieces.
auto drained_into(const PageDrain& drain) {
    return [&drain](const JsonValue& manifest,
                    std::size_t size) -> Expected<std::string, RenderFailure> {
        std::string end;
        if (auto done = render_document_into(end, manifest, drain, size); !done) {
            return unexpected(std::move(done).error());
        }
        return end;
    };
}

}  // namespace

DocumentOutcome process_document(std::string text) {
    const std::size_t size = text.size();
    return run_pipeline(extract_manifest(std::move(text)), size,
                        [](const JsonValue& manifest, std::size_t page_size) {
                            return render_document(manifest, page_size);
                        });
}

DocumentOutcome process_document(std::string text, const PageDrain& drain) {
    const std::size_t size = text.size();
    return run_pipeline(extract_manifest(std::move(text)), size, drained_into(drain));
}

DocumentOutcome process_manifest(std::string text, const PageDrain& drain) {
    const std::size_t size = text.size();
    return run_pipeline(parse_manifest_text(std::move(text)), size, drained_into(drain));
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
