#include "host/gtk/desktop/printing.h"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "host/core/glib_owned.h"
#include "host/core/print_target.h"

namespace tavrok {

namespace {

// What a print that is under way has met, kept with its operation.
struct PrintWatch {
    WebKitWebView* view = nullptr;  // whose page is printed; it outlives its print operations
    gint64 started_us = 0;          // wall-clock time as the print was asked for
    std::string failure;            // the engine's reason, once it has said the print failed
    bool engine_ended = false;
};

PrintWatch& watch_of(WebKitPrintOperation* operation) {
    return *static_cast<PrintWatch*>(g_object_get_data(G_OBJECT(operation), "tavrok-print-watch"));
}

void on_failed(WebKitPrintOperation* operation, GError* error, gpointer) {
    watch_of(operation).failure = error ? error->message : "";
}

void on_message_response(GtkDialog* dialog, gint, gpointer) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void say_print_failed(WebKitWebView* view, const std::string& reason) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWidget* dialog = gtk_message_dialog_new(
        gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr, GTK_DIALOG_DESTROY_WITH_PARENT,
        GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", PRINT_FAILED_TEXT);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", reason.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), nullptr);
    gtk_widget_show(dialog);
}

// A web process that ends while its print is asked for or under way takes the page with it. The
// print may then "finish" with nothing written, or never finish at all, so this is said at once.
void on_engine_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer operation) {
    PrintWatch& watch = watch_of(WEBKIT_PRINT_OPERATION(operation));
    if (watch.engine_ended) return;
    watch.engine_ended = true;
    say_print_failed(watch.view, PRINT_ENGINE_ENDED_TEXT);
}

// Removes the file the print was to write if this print wrote it, so that no PDF that no reader
// opens is left; a file older than the print is not this print's and stays.
void remove_written_file(WebKitPrintOperation* operation, gint64 started_us) {
    GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation);
    const char* uri =
        settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
    if (!uri) return;
    const GCharPtr file{g_filename_from_uri(uri, nullptr, nullptr)};
    GStatBuf status;
    if (!file || g_lstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    const gint64 modified_us =
        static_cast<gint64>(status.st_mtim.tv_sec) * G_USEC_PER_SEC + status.st_mtim.tv_nsec / 1000;
    if (modified_us >= started_us) g_unlink(file.get());
}

// What a finished print comes to, decided once the events of its ending have all been seen.
gboolean settle_print(gpointer data) {
    auto* operation = static_cast<WebKitPrintOperation*>(data);
    const PrintWatch& watch = watch_of(operation);
    if (watch.engine_ended) {
        remove_written_file(operation, watch.started_us);
    } else if (!watch.failure.empty()) {
        remove_written_file(operation, watch.started_us);
        say_print_failed(watch.view, watch.failure);
    }
    return G_SOURCE_REMOVE;
}

// A web process that ends under a print finishes the print first, and only then says that it has
// ended, in the same turn of the main loop. So the print is settled once that turn is over, with
// the operation (and the handler that hears of the end) kept until then.
void on_finished(WebKitPrintOperation* operation, gpointer) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, settle_print, g_object_ref(operation), g_object_unref);
}

// Sets the operation's settings and leaves the dialog to the view; the paper, margins and
// orientation stay the dialog's.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data) {
    g_object_set_data_full(
        G_OBJECT(operation), "tavrok-print-watch",
        new PrintWatch{
            .view = view, .started_us = g_get_real_time(), .failure = {}, .engine_ended = false},
        [](gpointer watch) { delete static_cast<PrintWatch*>(watch); });
    g_signal_connect(operation, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(operation, "finished", G_CALLBACK(on_finished), nullptr);
    g_signal_connect_object(view, "web-process-terminated", G_CALLBACK(on_engine_ended), operation,
                            GConnectFlags{});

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
