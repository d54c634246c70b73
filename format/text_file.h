// Reading a document file: the whole file in one piece, as strict UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "format/expected.h"

namespace tavrok {

// The failure text for a file whose bytes are not well-formed UTF-8.
inline constexpr std::string_view INVALID_UTF8_REASON = "content is not valid UTF-8";

// The failure text for a path that names a device, a pipe or a socket rather than a file.
inline constexpr std::string_view NOT_REGULAR_FILE_REASON = "not a regular file";

// The file's whole content as it is, or why it could not be had: the system's description of the
// error or NOT_REGULAR_FILE_REASON. A relative path is taken from the working directory.
Expected<std::string, std::string> read_whole_file(const std::string& path);

// Everything that can be read from the open descriptor `fd` until its end (a pipe, standard
// input), or the system's description of the error.
Expected<std::string, std::string> read_to_end(int fd);

// The file's whole content, unchanged (a byte order mark stays as U+FEFF), or why it could not
// be had: the system's description of the error (missing file, directory, no permission, ...),
// NOT_REGULAR_FILE_REASON or INVALID_UTF8_REASON. A relative path is taken from the working
// directory.
Expected<std::string, std::string> read_utf8_file(const std::string& path);

}  // namespace tavrok
