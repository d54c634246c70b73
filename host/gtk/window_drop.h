// Files dropped anywhere on the window, the frame included: a single document is opened
// (dropped_document.h), anything else is ignored, and the shell page never navigates.
#pragma once

namespace tavrok {

struct Host;

void accept_document_drops(Host& host);

}  // namespace tavrok
