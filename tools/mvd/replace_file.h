// Writing a whole file so that readers see either the old content or the new, never a part.
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"
#include "base/unique_fd.h"

namespace tavrok {

// A file's new content, written in pieces to a new file beside it and put in its place only when
// complete. Until `commit` succeeds, the file is neither created nor changed; a replacement that
// is dropped, fails or is never committed leaves no temporary file behind. A symbolic link stays
// as it is: the file it leads to is replaced, beside itself. The file replaced must be one the user
// may write; its mode stays, and its owner and group where the user may keep them.
class FileReplacement {
  public:
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends to the new content; after a failure further pieces are ignored.
    void write(std::string_view piece);
    // Puts the new content in place, or gives the system's reason for the first failure.
    Expected<void, std::string> commit();

  private:
    std::string path_;       // the file replaced: the end of any links
    std::string temporary_;  // the new file's name once it has one
    UniqueFd fd_;
    bool unnamed_ = false;
    int error_ = 0;  // the first failure's errno
};

}  // namespace tavrok
