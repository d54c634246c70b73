#include "host/gtk/desktop/printing.h"

#include <string>

#include "host/core/glib_owned.h"
#include "host/core/print_target.h"

namespace tavrok {

namespace {

// Sets the operation's settings and leaves the dialog to the view; the paper, margins and
// orientation stay the dialog's.
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    const auto& viewer = *static_cast<const std::shared_ptr<Viewer>*>(data);
    const ReadyState* shown = viewer ? shown_document(*viewer) : nullptr;
    if (!shown) return FALSE;
    const PrintTarget target = print_target(shown->path);

    GObjectPtr<GtkPrintSettings> settings{gtk_print_settings_new()};
    // A path given relative to the working directory names a folder there.
    GCharPtr folder{
        g_canonicalize_filename(target.folder.empty() ? "." : target.folder.c_str(), nullptr)};
    const std::string name = target.base_name + ".pdf";
    GCharPtr file{g_build_filename(folder.get(), name.c_str(), nullptr)};
    if (GCharPtr uri{g_filename_to_uri(file.get(), nullptr, nullptr)}) {
        gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    }
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    webkit_print_operation_set_print_settings(operation, settings.get());
    return FALSE;
}

}  // namespace

void install_printing(WebKitWebView* view, const std::shared_ptr<Viewer>& viewer) {
    g_signal_connect(view, "print", G_CALLBACK(on_print),
                     const_cast<std::shared_ptr<Viewer>*>(&viewer));
}

}  // namespace tavrok
