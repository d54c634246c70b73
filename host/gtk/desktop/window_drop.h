// Files dropped anywhere on the window, the frame included: a single document is opened
// (dropped_document.h), anything else is ignored, and the shell page never navigates.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "viewer/viewer.h"

namespace tavrok {

// Opens what is dropped on `window` in the viewer of the page shown then.
void accept_document_drops(GtkWidget* window, const std::shared_ptr<Viewer>& viewer);

}  // namespace tavrok
