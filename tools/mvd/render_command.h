// `mvd render`: the page the viewer would show for a document, byte for byte.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tavrok {

inline constexpr int REFUSED_STATUS = 2;

// Writes the page of `file` ("-": standard input) as UTF-8 to `out`, or to `output` when given,
// with nothing added: a regular file there is replaced whole (see FileReplacement), a device or a
// FIFO is written as it is. On failure nothing is written there; the viewer's
// error message is the first line on `err`, details follow. Gives the exit status: 0 on success,
// 1 on failure, REFUSED_STATUS without touching anything when `output` is the input itself (by any
// name) or a file that holds exactly the input's bytes.
int render_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
                std::FILE* err);

}  // namespace tavrok
