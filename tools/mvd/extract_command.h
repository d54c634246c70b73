// `mvd extract`: the manifest a document carries, as JSON text for tools.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tavrok {

// Writes the manifest text of the document in `file` ("-": standard input), exactly the text the
// viewer parses, or its indented form when `pretty` (see indent_json), and a line feed, to `out`
// or to `output` by the rules of `mvd render -o`. A document without a manifest gets the finding
// `mvd check` gives it, on `err`. Gives the exit status: 0, 1 on failure, REFUSED_STATUS without
// touching anything when `output` is the input itself.
int extract_file(const std::string& file, const std::optional<std::string>& output, bool pretty,
                 std::FILE* out, std::FILE* err);

}  // namespace tavrok
