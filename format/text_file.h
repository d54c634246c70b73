// Reading a document file: the whole file in one piece, as it was when opened, as strict UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"
#include "base/read_file.h"

namespace tavrok {

// The failure text for a file whose bytes are not well-formed UTF-8.
inline constexpr std::string_view INVALID_UTF8_REASON = "content is not valid UTF-8";

// The file's whole content as it was when opened, unchanged (a byte order mark stays as U+FEFF), or
// why it could not be had: the system's description of the error (missing file, directory, no
// permission, ...), NOT_REGULAR_FILE_REASON or INVALID_UTF8_REASON. A relative path is taken from
// the working directory.
Expected<std::string, std::string> read_utf8_file(const std::string& path);

}  // namespace tavrok
