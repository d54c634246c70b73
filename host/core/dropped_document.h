// Files dropped onto the window: a single document is opened, anything else is ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/viewer.h"

namespace tavrok {

// The document path that a drop's URI list ("text/uri-list") carries: the list must name exactly
// one local file, whose path ends in ".mvd" or ".MVD" like a document path on the command line and
// can be given to the page as text. Anything else carries no document.
std::optional<std::string> dropped_document_path(std::string_view uri_list);

// Opens the document that a drop carries, as the start-up open does with the command line's;
// a drop that carries none changes nothing.
void open_dropped(const std::shared_ptr<Viewer>& viewer, std::string_view uri_list);

}  // namespace tavrok
