// Writing a whole output file so that readers see either the old content or the new, never a
// part, and so that what stands at the path keeps its kind.
#pragma once

#include <string>
#include <string_view>

#include "format/expected.h"

namespace tavrok {

// Writes `content` to `path`. A regular file (or a new one) is replaced atomically: the content
// goes to a new file beside it, renamed onto it; on failure it is neither created nor changed and
// no temporary file is left. A device or a FIFO is written directly, as it cannot be replaced. A
// symbolic link stays as it is and what it leads to is written, in the target's own folder. On
// failure, the system's reason.
Expected<void, std::string> replace_file(const std::string& path, std::string_view content);

}  // namespace tavrok
