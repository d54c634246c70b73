#include "viewer/load_document.h"

#include <utility>

#include "format/json_value.h"

namespace tavrok {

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
        const auto title = member_of(rendered.manifest.root(), "title");
        return ViewState{ReadyState{title ? to_text(*title) : std::string(),
                                    std::move(rendered.html), std::move(label), std::string()}};
    }
};

}  // namespace

Expected<ViewState, RenderFailure> load_document(std::string text, std::string label) {
    DocumentOutcome outcome = process_document(std::move(text));
    return std::visit(ToViewState{label}, outcome);
}

}  // namespace tavrok
