// Writing a whole file so that readers see either the old content or the new, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrok {

// Writes `content` to a new file beside `path` and renames it onto `path`. On failure `path` is
// neither created nor changed, no temporary file is left, and the system's reason is returned.
std::optional<std::string> replace_file(const std::string& path, std::string_view content);

}  // namespace tavrok
