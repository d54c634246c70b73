#include "format/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "format/owned.h"
#include "format/utf8.h"

namespace tavrok {
namespace {

Unexpected<std::string> system_failure(int error) {
    return unexpected(std::generic_category().message(error));
}

// Reads until end of file. The buffer starts one byte larger than the size the file reports,
// so a file of the expected size is read with one call and its end seen with one more; files
// whose size is unknown or changing are read in growing steps.
Expected<std::string, std::string> read_all(int fd, std::size_t expected) try {
    std::string content;
    content.resize(expected + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) content.resize(content.size() * 2 + 4096);
        const ssize_t n = ::read(fd, content.data() + filled, content.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return system_failure(errno);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    content.resize(filled);
    return content;
} catch (const std::bad_alloc&) {
    return system_failure(ENOMEM);
} catch (const std::length_error&) {
    return system_failure(EFBIG);
}

}  // namespace

Expected<std::string, std::string> read_to_end(int fd) {
    return read_all(fd, 0);
}

Expected<std::string, std::string> read_whole_file(const std::string& path) {
    UniqueFd fd;
    do {
        // Non-blocking, so that opening a pipe without a writer fails below instead of waiting.
        fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    } while (!fd && errno == EINTR);
    if (!fd) return system_failure(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return system_failure(errno);
    if (!S_ISREG(info.st_mode)) {
        // A directory has no content to read; a device or a pipe may never end.
        if (S_ISDIR(info.st_mode)) return system_failure(EISDIR);
        return unexpected(std::string(NOT_REGULAR_FILE_REASON));
    }
    return read_all(fd.get(), info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
}

Expected<std::string, std::string> read_utf8_file(const std::string& path) {
    auto content = read_whole_file(path);
    if (!content) return content;
    if (!is_valid_utf8(*content)) return unexpected(std::string(INVALID_UTF8_REASON));
    return content;
}

}  // namespace tavrok
