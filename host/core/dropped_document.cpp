#include "host/core/dropped_document.h"

#include <glib.h>

#include <cstring>

#include "format/document_name.h"
#include "format/utf8.h"
#include "host/core/glib_owned.h"

namespace tavrok {

namespace {

// The local path a "file:" URI names; none for another scheme, another machine or a malformed
// escape.
std::optional<std::string> local_path(const char* uri) {
    gchar* host = nullptr;
    GCharPtr path{g_filename_from_uri(uri, &host, nullptr)};
    GCharPtr owned_host{host};
    if (!path || (host && std::strcmp(host, "localhost") != 0)) return std::nullopt;
    return std::string(path.get());
}

}  // namespace

std::optional<std::string> dropped_document_path(std::string_view uri_list) {
    // The list is read as a C string: a NUL inside it would cut it short unnoticed.
    if (uri_list.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string text(uri_list);
    GStrvPtr uris{g_uri_list_extract_uris(text.c_str())};
    if (!uris || !uris.get()[0] || uris.get()[1]) return std::nullopt;
    std::optional<std::string> path = local_path(uris.get()[0]);
    if (!path || !is_valid_utf8(*path)) return std::nullopt;
    if (!is_document_name(*path)) return std::nullopt;
    return path;
}

void open_dropped(const std::shared_ptr<Viewer>& viewer, std::string_view uri_list) {
    if (!viewer) return;
    if (std::optional<std::string> path = dropped_document_path(uri_list)) {
        open_document(viewer, std::move(*path));
    }
}

}  // namespace tavrok
