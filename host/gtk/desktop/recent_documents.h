// The desktop's list of recently used files, which the file chooser's "Recent" and the desktop's
// search show: every document Tavrok opens goes into it.
#pragma once

#include <string>

namespace tavrok {

// Records the document at `path` (UTF-8) as used now by Tavrok, with the Movra Document type.
void remember_recent_document(const std::string& path);

}  // namespace tavrok
