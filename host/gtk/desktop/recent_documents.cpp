#include "host/gtk/desktop/recent_documents.h"

#include <gtk/gtk.h>

#include "host/core/glib_owned.h"
#include "host/core/product_info.h"

namespace tavrok {

void remember_recent_document(const std::string& path) {
    GCharPtr filename{g_filename_from_utf8(path.c_str(), -1, nullptr, nullptr, nullptr)};
    if (!filename) return;
    GObjectPtr<GFile> file{g_file_new_for_path(filename.get())};
    GCharPtr uri{g_file_get_uri(file.get())};
    const std::string mime_type{DOCUMENT_MIME_TYPE};
    const std::string exec = std::string(PRODUCT_INFO.package_name) + " %f";
    GtkRecentData data{.display_name = nullptr,
                       .description = nullptr,
                       .mime_type = const_cast<gchar*>(mime_type.c_str()),
                       .app_name = const_cast<gchar*>(g_get_application_name()),
                       .app_exec = const_cast<gchar*>(exec.c_str()),
                       .groups = nullptr,
                       .is_private = FALSE};
    gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri.get(), &data);
}

}  // namespace tavrok
