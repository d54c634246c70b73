// `mvd pack`: a document made from a manifest file, which the viewer opens as that manifest.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tavrok {

// Reads the manifest in `file` ("-": standard input), checks it as `mvd check` checks the
// manifest of a document, and writes the document that carries it (see pack_document) to `out`,
// or to `output` by the rules of `mvd render -o`. A manifest the viewer would not show is refused:
// its findings go to `err` as "FILE:LINE:COLUMN: message" lines about the manifest file, and
// nothing is written. Gives the exit status: 0, 1 on failure, REFUSED_STATUS without touching
// anything when `output` is the input itself.
int pack_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
              std::FILE* err);

}  // namespace tavrok
