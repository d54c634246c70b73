#include "host/gtk/page/facilities.h"

#include <gio/gio.h>

#include <string>

#include "format/json_write.h"
#include "host/core/call_route.h"
#include "host/core/dialog_request.h"
#include "host/core/glib_owned.h"
#include "host/gtk/page/calls.h"

namespace tavrok {

namespace {

CallOutcome null_result() {
    return {.ok = true, .json = "null"};
}

struct FileDialogCall {
    GtkFileChooserNative* dialog;
    CallDone done;
};

void on_file_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<FileDialogCall> call{static_cast<FileDialogCall*>(data)};
    GObjectPtr<GtkFileChooserNative> owned{call->dialog};
    if (response != GTK_RESPONSE_ACCEPT) {
        call->done(null_result());
        return;
    }
    GCharPtr filename{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))};
    GCharPtr text{filename ? g_filename_to_utf8(filename.get(), -1, nullptr, nullptr, nullptr)
                           : nullptr};
    if (!text) {
        call->done(call_failure("the chosen file has no name that can be given as text"));
        return;
    }
    call->done({.ok = true, .json = json_string(text.get())});
}

// Where a file dialog starts: in the folder of the shown document, else in the working directory;
// never in the recently used files, where GTK would start.
GObjectPtr<GFile> dialog_folder(const PageReach& reach) {
    const ReadyState* shown = reach.viewer ? shown_document(*reach.viewer) : nullptr;
    if (shown) {
        GCharPtr filename{g_filename_from_utf8(shown->path.c_str(), -1, nullptr, nullptr, nullptr)};
        if (filename) {
            GObjectPtr<GFile> document{g_file_new_for_path(filename.get())};
            return GObjectPtr<GFile>{g_file_get_parent(document.get())};
        }
    }
    GCharPtr working{g_get_current_dir()};
    return GObjectPtr<GFile>{g_file_new_for_path(working.get())};
}

void show_open_dialog(const PageReach& reach, const JsonValue& args, CallDone done) {
    Expected<FileDialogRequest, std::string> request = read_file_dialog_request(args);
    if (!request) {
        complete_later(std::move(done), call_failure(request.error()));
        return;
    }
    const char* title = !request->title.empty() ? request->title.c_str() : "Aç";
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title, GTK_WINDOW(reach.window), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    for (const DialogFilter& filter : request->filters) {
        GtkFileFilter* file_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(file_filter, filter.name.c_str());
        for (const std::string& extension : filter.extensions) {
            for (const std::string& pattern : extension_patterns(extension)) {
                gtk_file_filter_add_pattern(file_filter, pattern.c_str());
            }
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), file_filter);
    }
    if (GObjectPtr<GFile> folder = dialog_folder(reach)) {
        gtk_file_chooser_set_current_folder_file(GTK_FILE_CHOOSER(dialog), folder.get(), nullptr);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_file_dialog_response),
                     (new FileDialogCall{dialog, std::move(done)}));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void run_facility(const PageReach& reach, std::string_view name, const JsonValue& args,
                  CallDone done) {
    if (name == "dialog.open") {
        show_open_dialog(reach, args, std::move(done));
    } else if (name == "app.info") {
        complete_later(std::move(done), {.ok = true, .json = app_info_json(reach.config.product)});
    } else if (name.starts_with("viewer.")) {
        complete_later(std::move(done), null_result());
        std::shared_ptr<Viewer> viewer = reach.viewer;
        if (viewer) handle_page_event(viewer, name);
    } else {
        complete_later(std::move(done), call_failure(unknown_command_text(name)));
    }
}

}  // namespace tavrok
