#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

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

// Gives the new file at `fd` what the file at `path` that it replaces had: its mode, and its owner
// and group as far as the user may give them (root any; others only a group they belong to, and
// otherwise the file is theirs, as a new one would be). With no file there, a new file's mode.
// The system's errno where the mode cannot be set.
int take_attributes(int fd, const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    }
    // Before the mode, since a change of owner clears the set-user and set-group bits.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // Neither could be kept: the new file stays the user's own, in the user's group.
    }
    return ::fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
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

// The file that `path` names once the symbolic links of its last part are followed (a link to a
// name that does not exist yet leads to that name), or the errno of the failure.
Expected<std::string, int> link_target(std::string path) {
    constexpr int MAX_LINKS = 40;  // as many as the system itself follows
    for (int followed = 0; followed < MAX_LINKS; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return unexpected(error.value());
        if (next.is_relative()) next = std::filesystem::path(path).parent_path() / next;
        path = next.string();
    }
    return unexpected(ELOOP);
}

}  // namespace

FileReplacement::FileReplacement(std::string path) {
    Expected<std::string, int> resolved = link_target(std::move(path));
    if (!resolved) {
        error_ = resolved.error();
        return;
    }
    path_ = std::move(resolved).value();
    // A file the user may not write is not replaced, as a copy onto it would not be written. The
    // effective ids decide, as they would for that copy: root may replace a read-only file.
    if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        error_ = errno;
        return;
    }
    const std::filesystem::path target(path_);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // In the same folder, so that the rename stays on one file system and is atomic.
    fd_ = UniqueFd(open_new_file(folder,
                                 (folder / ("." + target.filename().string() + ".XXXXXX")).string(),
                                 temporary_, unnamed_));
    if (!fd_) error_ = errno;
}

FileReplacement::~FileReplacement() {
    if (!fd_) return;
    fd_.close();
    if (!unnamed_) ::unlink(temporary_.c_str());
}

void FileReplacement::write(std::string_view piece) {
    if (error_ == 0 && !write_all(fd_.get(), piece)) error_ = errno;
}

Expected<void, std::string> FileReplacement::commit() {
    if (!fd_) return unexpected(reason(error_));
    int error = error_;
    if (error == 0) error = take_attributes(fd_.get(), path_);
    if (error == 0 && ::fsync(fd_.get()) != 0) error = errno;
    const bool named = !unnamed_ || (error == 0 && (error = name_file(fd_.get(), temporary_)) == 0);
    if (const int closed = fd_.close(); closed != 0 && error == 0) error = closed;
    if (error == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) {
        if (named) ::unlink(temporary_.c_str());
        return unexpected(reason(error));
    }
    return {};
}

}  // namespace tavrok
