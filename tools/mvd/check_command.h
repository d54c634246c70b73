// `mvd check`: whether documents open in the viewer, and if not, why.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tavrok {

// Reads, extracts, validates and renders each file as the viewer does and writes to `out` one
// line per file that is fine ("FILE: ok") or one line per finding. Gives the exit status: 0 when
// every file is fine, 1 when any is not.
int check_files(const std::vector<std::string>& files, std::FILE* out);

}  // namespace tavrok
