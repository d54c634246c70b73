/*
 * Decides where a command's output goes and keeps that output from overwriting the command's own
 * input. Callers first use refuse_own_input, before reading, to catch the input by device and
 * inode. Then they use refuse_input_bytes, once the input is read, to catch it by content, and
 * only after that write_output. write_output sends the bytes to a stream, straight into a device
 * or FIFO, or through FileReplacement for anything else.
 */
#include "output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/owned.h"
#include "base/read_file.h"
#include "replace_file.h"

namespace tavrok {

namespace {

using OwnedFile = Owned<std::FILE, std::fclose>;

int say_refused(const std::string& output, std::FILE* err) {
    std::fprintf(err, "mvd: ÇIKTI girdinin kendisi, belge korunuyor: %s\n", output.c_str());
    return REFUSED_STATUS;
}

// Whether the regular file at `output` holds exactly `text`. Read piece by piece: the output is
// only read when its size is the input's, and then not held whole beside the input.
bool holds_text(const std::string& output, std::string_view text) {
    // Only a regular file of that size is opened: opening a FIFO or a device may act on it.
    struct stat info {};
    // An empty input is never refused, and a missing, non-regular or differently sized output is
    // ruled out by stat alone, without opening it.
    if (text.empty() || ::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) != text.size()) {
        return false;
    }
    Expected<OpenedFile, std::string> file = open_text_file(output);
    // The size is checked again on the opened file, because it may have changed since the stat.
    if (!file || file->size != text.size()) return false;
    constexpr std::size_t PIECE_SIZE = 256 * 1024;
    // The buffer is left uninitialised, since only the bytes just read into it are compared.
    const auto piece = std::make_unique_for_overwrite<char[]>(PIECE_SIZE);
    while (!text.empty()) {
        // Reads at most what is left to compare, so a 600 KiB input is read in pieces of 256, 256
        // and 88 KiB; a short read just compares fewer bytes.
        const ssize_t n = ::read(file->fd.get(), piece.get(), std::min(PIECE_SIZE, text.size()));
        if (n < 0 && errno == EINTR) continue;
        // An early end of file or a read error means the contents are not known to match, so
        // nothing is refused.
        if (n <= 0) return false;
        const auto count = static_cast<std::size_t>(n);
        if (std::memcmp(piece.get(), text.data(), count) != 0) return false;
        text.remove_prefix(count);
    }
    return true;
}

bool write_stream(std::string_view content, std::FILE* out) {
    return std::fwrite(content.data(), 1, content.size(), out) == content.size() &&
           std::fflush(out) == 0;
}

}  // namespace

bool same_file(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    // Standard input counts only when it is a regular file, so a pipe or a terminal can never
    // match; a missing output never matches either.
    const int read = input == "-" ? ::fstat(STDIN_FILENO, &in) : ::stat(input.c_str(), &in);
    return read == 0 && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool is_special_file(const std::string& output) {
    struct stat info {};
    // A missing path and a directory both count as not special.
    return ::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::optional<int> refuse_own_input(const std::string& input,
                                    const std::optional<std::string>& output, std::FILE* err) {
    // With no output the result goes to the stream, which is never refused here.
    if (!output || !same_file(input, *output)) return std::nullopt;
    return say_refused(*output, err);
}

std::optional<int> refuse_input_bytes(std::string_view input_text, const std::string& output,
                                      std::FILE* err) {
    if (!holds_text(output, input_text)) return std::nullopt;
    return say_refused(output, err);
}

int write_output(std::string_view content, const std::optional<std::string>& output, std::FILE* out,
                 std::FILE* err) {
    if (!output) {
        if (write_stream(content, out)) return 0;
        std::fprintf(err, "%s\n", WRITE_FAILED_MESSAGE);
        return 1;
    }
    if (is_special_file(*output)) {
        // A device or FIFO is opened with "w" where it stands, never replaced.
        const OwnedFile device{std::fopen(output->c_str(), "w")};
        if (device && write_stream(content, device.get())) return 0;
        std::fprintf(err, "%s\n%s: %s\n", WRITE_FAILED_MESSAGE, output->c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Anything else, including a file that does not exist yet, is written into a replacement that
    // takes the name's place only on commit; a failed commit is reported with its reason.
    FileReplacement replacement(*output);
    replacement.write(content);
    if (const Expected<void, std::string> done = replacement.commit(); !done) {
        std::fprintf(err, "%s\n%s: %s\n", WRITE_FAILED_MESSAGE, output->c_str(),
                     done.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace tavrok
