#include "host/gtk/engine/private_cache.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    setenv("XDG_CACHE_HOME", path_.c_str(), 1);
}

PrivateCache::~PrivateCache() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavrok
