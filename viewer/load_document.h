// The state that opening a document's text leads to, from the pipeline's outcome.
#pragma once

#include <string>

#include "base/expected.h"
#include "pipeline/process_document.h"
#include "render/render_failure.h"
#include "viewer/view_state.h"

namespace tavrok {

// The state that opening `text` leads to: ready, or error with its message; a RenderFailure is
// passed out for the caller to show.
Expected<ViewState, RenderFailure> load_document(std::string text, std::string label);

}  // namespace tavrok
