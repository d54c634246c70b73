#include "base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "base/huge_pages.h"
#include "base/unique_fd.h"

namespace tavrok {
namespace {

Unexpected<std::string> system_failure(int error) {
    return unexpected(std::generic_category().message(error));
}

// Reads through a small piece buffer appended to the content: sizing the content first would
// have it zero-filled and then overwritten, one more pass over as many megabytes. The content is
// reserved at the size the file reports, on huge pages where it is large, so that a file of that
// size is copied once into memory faulted in few steps. With a `size`, reading stops there, so
// that a file that grows while it is read is taken as it was. Without one (0) it runs to the end,
// but never holds more than `ceiling` bytes: one byte past it refuses the whole.
Expected<std::string, std::string> read_all(int fd, std::size_t size, std::size_t ceiling) try {
    constexpr std::size_t PIECE_SIZE = 256 * 1024;
    const bool sized = size > 0;
    std::string content;
    content.reserve(size + 1);
    prefer_huge_pages(content);
    const auto piece = std::make_unique_for_overwrite<char[]>(PIECE_SIZE);
    for (;;) {
        // Without a size, whole pieces are asked for even at the ceiling, whose next byte says
        // whether the content goes on: some files under /proc take only reads of whole records.
        const std::size_t wanted = sized ? std::min(PIECE_SIZE, size - content.size()) : PIECE_SIZE;
        if (wanted == 0) break;
        const ssize_t n = ::read(fd, piece.get(), wanted);
        if (n < 0) {
            if (errno == EINTR) continue;
            return system_failure(errno);
        }
        if (n == 0) break;
        const auto count = static_cast<std::size_t>(n);
        if (!sized && content.size() + count > ceiling) {
            return unexpected(past_ceiling_reason(ceiling));
        }
        content.append(piece.get(), count);
    }
    return content;
} catch (const std::bad_alloc&) {
    return system_failure(ENOMEM);
} catch (const std::length_error&) {
    return system_failure(EFBIG);
}

}  // namespace

std::string past_ceiling_reason(std::size_t ceiling) {
    constexpr std::size_t MIB = 1024 * 1024;
    const std::string amount = ceiling % MIB == 0 ? std::to_string(ceiling / MIB) + " MiB"
                                                  : std::to_string(ceiling) + " bytes";
    return "no size known in advance, and longer than " + amount;
}

Expected<std::string, std::string> read_to_end(int fd, std::size_t ceiling) {
    return read_all(fd, 0, ceiling);
}

Expected<OpenedFile, std::string> open_text_file(const std::string& path) {
    OpenedFile file;
    do {
        // Non-blocking, so that opening a pipe without a writer fails below instead of waiting.
        file.fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    } while (!file.fd && errno == EINTR);
    if (!file.fd) return system_failure(errno);
    struct stat info {};
    if (::fstat(file.fd.get(), &info) != 0) return system_failure(errno);
    if (!S_ISREG(info.st_mode)) {
        // A directory has no content to read; a device or a pipe may never end.
        if (S_ISDIR(info.st_mode)) return system_failure(EISDIR);
        return unexpected(std::string(NOT_REGULAR_FILE_REASON));
    }
    file.size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return file;
}

Expected<std::string, std::string> read_opened_file(OpenedFile& file, std::size_t ceiling) {
    return read_all(file.fd.get(), file.size, ceiling);
}

Expected<std::string, std::string> read_whole_file(const std::string& path, std::size_t ceiling) {
    auto file = open_text_file(path);
    if (!file) return unexpected(std::move(file).error());
    return read_opened_file(*file, ceiling);
}

}  // namespace tavrok
