#include "host/gtk/engine/private_cache.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/core/glib_owned.h"

namespace tavrok {

PrivateCache::PrivateCache() {
    GErrorPtr error;
    GError* failure = nullptr;
    const GCharPtr path{g_dir_make_tmp("tavrok-cache-XXXXXX", &failure)};
    error.reset(failure);
    if (!path) {
        std::fprintf(stderr, "Tavrok: no private cache folder for the web engine: %s\n",
                     error ? error->message : "unknown error");
        return;
    }
    path_ = path.get();
    // Where no runtime folder is named (a session without a login manager), GLib takes the cache
    // folder for it, and dconf keeps there the note through which a changed setting reaches the
    // programs that read it: this process keeps the runtime folder it had, or a change of the
    // desktop's appearance would no longer reach the window.
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        const char* cache = g_getenv("XDG_CACHE_HOME");
        const std::string folder =
            cache && *cache ? std::string(cache) : std::string(g_get_home_dir()) + "/.cache";
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    setenv("XDG_CACHE_HOME", path_.c_str(), 1);
}

PrivateCache::~PrivateCache() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavrok
