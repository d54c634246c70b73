// Reading what a command is given: a file, or standard input for "-".
#pragma once

#include <cstdio>
#include <string>

#include "base/expected.h"

namespace tavrok {

// The whole content of `file` ("-": standard input), any bytes; or, after saying on `err` that
// the file could not be opened and why, none.
Expected<std::string, int> read_input_bytes(const std::string& file, std::FILE* err);

}  // namespace tavrok
