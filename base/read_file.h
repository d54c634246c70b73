// Reading a file: the whole file in one piece, as it was when opened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "base/unique_fd.h"

namespace tavrok {

// The failure text for a path that names a device, a pipe or a socket rather than a file.
inline constexpr std::string_view NOT_REGULAR_FILE_REASON = "not a regular file";

// A regular file opened for reading, with the size the system gave for it at that moment.
// A size of 0 means the size is not known in advance (as for the files under /proc).
struct OpenedFile {
    UniqueFd fd;
    std::size_t size = 0;
};

// Opens the file at `path` (a relative path is taken from the working directory), or says why it
// could not: the system's description of the error (missing file, directory, no permission,
// ...) or NOT_REGULAR_FILE_REASON.
Expected<OpenedFile, std::string> open_text_file(const std::string& path);

// The failure text for content that gives no size in advance and goes on past `ceiling` bytes.
std::string past_ceiling_reason(std::size_t ceiling);

// The content of `file` as it was when opened: at most the size it had then, so that a file that
// keeps growing is not followed to its end. A file of unknown size is read to its end, which some
// files under /proc never reach: past `ceiling` bytes it is refused with past_ceiling_reason. Or
// the system's description of a read error.
Expected<std::string, std::string> read_opened_file(OpenedFile& file, std::size_t ceiling);

// The file's whole content as it was when opened, or why it could not be had: the system's
// description of the error, NOT_REGULAR_FILE_REASON or, for a file of unknown size that goes on
// past `ceiling` bytes, past_ceiling_reason. A relative path is taken from the working directory.
Expected<std::string, std::string> read_whole_file(const std::string& path, std::size_t ceiling);

// Everything that can be read from the open descriptor `fd` until its end (a pipe, standard
// input), or the system's description of the error, or past_ceiling_reason once more than
// `ceiling` bytes come.
Expected<std::string, std::string> read_to_end(int fd, std::size_t ceiling);

}  // namespace tavrok
