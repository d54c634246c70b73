#include "viewer/load_document.h"

#include <utility>

#include "format/extract_manifest.h"
#include "render/render_document.h"

namespace tavrok {

DocumentOutcome process_document(std::string text) {
    const std::size_t size = text.size();
    std::optional<JsonDocument> extracted = extract_manifest(std::move(text));
    if (!extracted || !is_present(extracted->root())) return NoManifest{};
    ValidationResult validation = validate_manifest(extracted->root());
    if (!validation.ok) return ManifestRejected{std::move(validation.issues)};
    Expected<std::string, RenderFailure> page = render_document(validation.manifest, size);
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

namespace {

struct ToViewState {
    std::string& label;

    Expected<ViewState, RenderFailure> operator()(NoManifest) const {
        return ViewState{ErrorState{std::string(NO_MANIFEST_MESSAGE)}};
    }
    Expected<ViewState, RenderFailure> operator()(ManifestRejected& rejected) const {
        return ViewState{ErrorState{issues_message(rejected.issues)}};
    }
    Expected<ViewState, RenderFailure> operator()(RenderFailure& failure) const {
        return unexpected(std::move(failure));
    }
    Expected<ViewState, RenderFailure> operator()(RenderedDocument& rendered) const {
        return ViewState{ReadyState{std::move(rendered.manifest), std::move(rendered.html),
                                    std::move(label), std::string()}};
    }
};

}  // namespace

Expected<ViewState, RenderFailure> load_document(std::string text, std::string label) {
    DocumentOutcome outcome = process_document(std::move(text));
    return std::visit(ToViewState{label}, outcome);
}

}  // namespace tavrok
