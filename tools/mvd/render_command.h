// `mvd render`: the page the viewer would show for a document, byte for byte.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tavrok {

// Writes the page of `file` as UTF-8 to `out`, or to the file `output` when given, with nothing
// added. On failure nothing is written there; the viewer's error message is the first line on
// `err`, details follow. Gives the exit status: 0 on success, 1 on failure.
int render_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
                std::FILE* err);

}  // namespace tavrok
