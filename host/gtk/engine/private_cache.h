// The web engine's cache folder, private to one run.
//
// WebKitGTK's sandbox gives the web process the user's cache folder to read and write (for the
// caches it keeps there): the thumbnails of the user's files and every other program's caches
// would be open to a document that had taken the engine over. The viewer keeps nothing between
// runs, so the engine gets a cache folder of its own, empty at the start and removed at the end.
#pragma once

#include <string>

namespace tavrok {

class PrivateCache {
  public:
    // Makes the folder and names it the cache folder of this process and of those it starts.
    // GLib reads the name once, when first asked: this comes before anything asks. Where no
    // folder can be made, says so on standard error and leaves the cache folder as it was.
    PrivateCache();
    // Removes the folder and all that the engine left in it.
    ~PrivateCache();
    PrivateCache(const PrivateCache&) = delete;
    PrivateCache& operator=(const PrivateCache&) = delete;

  private:
    std::string path_;
};

}  // namespace tavrok
