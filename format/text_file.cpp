#include "format/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "format/utf8.h"

namespace tavrok {
namespace {

Unexpected<std::string> system_failure(int error) {
    return unexpected(std::generic_category().message(error));
}

// Reads at most `limit` bytes, fewer when the file ends first (it may have shrunk since).
Expected<std::string, std::string> read_up_to(int fd, std::size_t limit) try {
    std::string content;
    content.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t n = ::read(fd, content.data() + filled, limit - filled);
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

// Reads until end of file, in growing steps, for a file whose size was not given.
Expected<std::string, std::string> read_to_end(int fd) try {
    std::string content;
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

Expected<OpenedFile, std::string> open_text_file(const std::string& path) {
    int fd;
    do {
        // Non-blocking, so that opening a pipe without a writer fails below instead of waiting.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return system_failure(errno);
    OpenedFile file{.fd = UniqueFd(fd), .size = 0};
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

Expected<std::string, std::string> read_opened_file(OpenedFile& file) {
    auto content =
        file.size > 0 ? read_up_to(file.fd.get(), file.size) : read_to_end(file.fd.get());
    if (!content) return content;
    if (!is_valid_utf8(*content)) return unexpected(std::string(INVALID_UTF8_REASON));
    return content;
}

Expected<std::string, std::string> read_utf8_file(const std::string& path) {
    auto file = open_text_file(path);
    if (!file) return unexpected(std::move(file).error());
    return read_opened_file(*file);
}

}  // namespace tavrok
