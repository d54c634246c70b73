// Reading a document file: the whole file in one piece, as it was when opened, as strict UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "base/read_file.h"

namespace tavrok {

// The most read of a document that gives no size in advance: a file under /proc, a pipe, standard
// input. Some such files never end, and would be followed until memory runs out. The page of a
// document is shown by the web process, which may use half of the machine's memory; it holds the
// page's text there at least twice (as UTF-16 source and as the document's text), and escaping
// can make a page eight times its document. So no document past 1 GiB can be shown even on a
// machine of 32 GiB; a larger one that `mvd` is to read is read by its name, where its size is
// known.
inline constexpr std::size_t MAX_UNSIZED_DOCUMENT = std::size_t{1} << 30;

// The failure text for a file whose bytes are not well-formed UTF-8.
inline constexpr std::string_view INVALID_UTF8_REASON = "content is not valid UTF-8";

// The file's whole content as it was when opened, unchanged (a byte order mark stays as U+FEFF), or
// why it could not be had: the system's description of the error (missing file, directory, no
// permission, ...), NOT_REGULAR_FILE_REASON, INVALID_UTF8_REASON or, for a file that gives no size
// and goes on past MAX_UNSIZED_DOCUMENT, past_ceiling_reason. A relative path is taken from
// the working directory.
Expected<std::string, std::string> read_utf8_file(const std::string& path);

}  // namespace tavrok
