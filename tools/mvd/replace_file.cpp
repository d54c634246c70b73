#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "format/owned.h"

namespace tavrok {

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The mode a file created at `path` would get, or the mode of the file already there.
mode_t mode_for(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new file in `folder` with no name yet: if the process ends before the file is complete, by a
// signal or anything else, the system drops it and nothing is left behind. Not every file system
// offers such files; there the file gets a temporary name at once.
int open_new_file(const std::filesystem::path& folder, const std::string& template_name,
                  std::string& temporary, bool& unnamed) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed = fd >= 0;
    temporary = template_name;
    return unnamed ? fd : ::mkstemp(temporary.data());
}

// Gives the complete unnamed file a temporary name beside the target, for the rename.
int name_file(int fd, std::string& temporary) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const std::string stem = temporary.substr(0, temporary.size() - 6);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The file that `path` names once the symbolic links of its last part are followed; a link to
// a name that does not exist yet leads to that name.
Expected<std::string, std::string> link_target(std::string path) {
    constexpr int MAX_LINKS = 40;  // as many as the system itself follows
    for (int followed = 0; followed < MAX_LINKS; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return unexpected(error.message());
        if (next.is_relative()) next = std::filesystem::path(path).parent_path() / next;
        path = next.string();
    }
    return unexpected(reason(ELOOP));
}

Expected<void, std::string> write_in_place(const std::string& path, std::string_view content) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd) return unexpected(reason(errno));
    if (!write_all(fd.get(), content)) return unexpected(reason(errno));
    if (const int error = fd.close(); error != 0) return unexpected(reason(error));
    return {};
}

Expected<void, std::string> replace_atomically(const std::string& path, std::string_view content) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // In the same folder, so that the rename stays on one file system and is atomic.
    std::string temporary;
    bool unnamed = false;
    UniqueFd fd(open_new_file(folder,
                              (folder / ("." + target.filename().string() + ".XXXXXX")).string(),
                              temporary, unnamed));
    if (!fd) return unexpected(reason(errno));

    int error = 0;
    if (!write_all(fd.get(), content) || ::fchmod(fd.get(), mode_for(path)) != 0 ||
        ::fsync(fd.get()) != 0) {
        error = errno;
    }
    const bool named = !unnamed || (error == 0 && (error = name_file(fd.get(), temporary)) == 0);
    if (const int closed = fd.close(); closed != 0 && error == 0) error = closed;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        if (named) ::unlink(temporary.c_str());
        return unexpected(reason(error));
    }
    return {};
}

}  // namespace

Expected<void, std::string> replace_file(const std::string& path, std::string_view content) {
    const Expected<std::string, std::string> target = link_target(path);
    if (!target) return unexpected(target.error());
    struct stat info {};
    if (::stat(target->c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        return write_in_place(*target, content);
    }
    return replace_atomically(*target, content);
}

}  // namespace tavrok
