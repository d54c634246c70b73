/*
 * Runs the facilities the page asks the host for by name: native open, save and message dialogs,
 * opening a URL, showing a file in the desktop's file manager, app info, and viewer events.
 * run_facility picks the handler. An answer known at once goes to complete_later. Otherwise the
 * CallDone goes into a call record made with new and passed as user data to a GTK or GIO callback.
 * That callback takes the record back into a unique_ptr and answers with JSON text: null for no
 * value, a string for a chosen file, true or false for a question.
 */
#include "host/gtk/facilities.h"

#include <gio/gio.h>

#include <string>

#include "format/json_write.h"
#include "host/core/call_arguments.h"
#include "host/core/call_route.h"
#include "host/core/dialog_request.h"
#include "host/core/glib_owned.h"
#include "host/gtk/calls.h"

namespace tavrok {

namespace {

// The success answer for calls that have no value: the JSON text null.
CallOutcome null_result() {
    return {.ok = true, .json = "null"};
}

// Falls back to a fixed text when no GError was set, so a failure answer always carries a message.
std::string error_text(const GError* error) {
    return error ? std::string(error->message) : std::string("unknown error");
}

// Joins a native dialog to the callback waiting for its answer. show_file_dialog creates it and
// on_file_dialog_response deletes it.
struct FileDialogCall {
    GtkFileChooserNative* dialog;
    CallDone done;
};

void on_file_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back the record made in show_file_dialog, so it is freed on every return below.
    std::unique_ptr<FileDialogCall> call{static_cast<FileDialogCall*>(data)};
    // Adopts the reference held since gtk_file_chooser_native_new, so the dialog is released when
    // the handler returns.
    GObjectPtr<GtkFileChooserNative> owned{call->dialog};
    // Cancelling or closing the dialog answers null, not a failure.
    if (response != GTK_RESPONSE_ACCEPT) {
        call->done(null_result());
        return;
    }
    // GTK gives the name in the file system's encoding. It is converted to UTF-8 so it can go into
    // JSON. A missing name or a failed conversion gives the failure below.
    GCharPtr filename{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))};
    GCharPtr text{filename ? g_filename_to_utf8(filename.get(), -1, nullptr, nullptr, nullptr)
                           : nullptr};
    if (!text) {
        call->done(call_failure("the chosen file has no name that can be given as text"));
        return;
    }
    // json_string turns the name into a quoted JSON string, so the answer is valid JSON text.
    call->done({.ok = true, .json = json_string(text.get())});
}

// Where a file dialog starts: in the folder of the shown document, else in the working directory;
// never in the recently used files, where GTK would start.
GObjectPtr<GFile> dialog_folder(const Host& host) {
    // There is no shown document when there is no viewer or when shown_document gives null. Both
    // fall through to the working directory.
    const ReadyState* shown = host.viewer ? shown_document(*host.viewer) : nullptr;
    if (shown) {
        // The stored path is UTF-8 and is converted back to the file system's encoding. If
        // conversion fails, the working directory is used.
        GCharPtr filename{g_filename_from_utf8(shown->path.c_str(), -1, nullptr, nullptr, nullptr)};
        if (filename) {
            GObjectPtr<GFile> document{g_file_new_for_path(filename.get())};
            // For a document at the file system root the parent is null. The caller then sets no
            // folder and GTK picks its own.
            return GObjectPtr<GFile>{g_file_get_parent(document.get())};
        }
    }
    GCharPtr working{g_get_current_dir()};
    return GObjectPtr<GFile>{g_file_new_for_path(working.get())};
}

void show_file_dialog(Host& host, GtkFileChooserAction action, const JsonValue& args,
                      CallDone done) {
    // Bad arguments still answer through done, by way of complete_later, and no dialog is made.
    Expected<FileDialogRequest, std::string> request = read_file_dialog_request(args);
    if (!request) {
        complete_later(std::move(done), call_failure(request.error()));
        return;
    }
    // An empty title falls back to a default that depends on the action: one text for save,
    // another for open.
    const char* title = !request->title.empty()                  ? request->title.c_str()
                        : action == GTK_FILE_CHOOSER_ACTION_SAVE ? "Kaydet"
                                                                 : "Aç";
    // The dialog is parented to the host window. Null button labels leave GTK's defaults.
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title, GTK_WINDOW(host.window), action, nullptr, nullptr);
    // Each requested filter becomes one named GtkFileFilter. It holds every pattern that
    // extension_patterns yields for each of its extensions.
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
    if (GObjectPtr<GFile> folder = dialog_folder(host)) {
        gtk_file_chooser_set_current_folder_file(GTK_FILE_CHOOSER(dialog), folder.get(), nullptr);
    }
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        // A save asks before replacing an existing file, so the page receives only names the user
        // confirmed.
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The record carries the dialog pointer so the handler can drop the dialog's reference once it
    // answers.
    g_signal_connect(dialog, "response", G_CALLBACK(on_file_dialog_response),
                     (new FileDialogCall{dialog, std::move(done)}));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Keeps the button set, because whether the answer is null or a boolean depends on it.
struct MessageDialogCall {
    MessageButtons buttons;
    CallDone done;
};

void on_message_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<MessageDialogCall> call{static_cast<MessageDialogCall*>(data)};
    // The dialog is destroyed before answering. This handler is the only place it is taken down.
    gtk_widget_destroy(GTK_WIDGET(dialog));
    // OK-only dialogs answer null whatever the response. For the others only OK or Yes give true.
    // Cancel, No and closing the window give false.
    if (call->buttons == MessageButtons::ok) {
        call->done(null_result());
        return;
    }
    bool accepted = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
    call->done({.ok = true, .json = accepted ? "true" : "false"});
}

void show_message_dialog(Host& host, const JsonValue& args, CallDone done) {
    Expected<MessageDialogRequest, std::string> request = read_message_dialog_request(args);
    if (!request) {
        complete_later(std::move(done), call_failure(request.error()));
        return;
    }
    // Warning and error kinds set the icon type. Any other kind is info when there is only an OK
    // button, and a question for OK/Cancel or Yes/No.
    GtkMessageType type = request->kind == MessageKind::warning    ? GTK_MESSAGE_WARNING
                          : request->kind == MessageKind::error    ? GTK_MESSAGE_ERROR
                          : request->buttons == MessageButtons::ok ? GTK_MESSAGE_INFO
                                                                   : GTK_MESSAGE_QUESTION;
    GtkButtonsType buttons = request->buttons == MessageButtons::ok_cancel ? GTK_BUTTONS_OK_CANCEL
                             : request->buttons == MessageButtons::yes_no  ? GTK_BUTTONS_YES_NO
                                                                           : GTK_BUTTONS_OK;
    // The message goes through "%s", so percent signs in it are never read as format directives.
    GtkWidget* dialog = gtk_message_dialog_new(
        GTK_WINDOW(host.window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type, buttons, "%s", request->message.c_str());
    if (!request->title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), request->title.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_dialog_response),
                     (new MessageDialogCall{request->buttons, std::move(done)}));
    gtk_widget_show(dialog);
}

// Hands `uri` to the system's default application for it.
void launch_default(Host& host, const std::string& uri, CallDone done) {
    // Launching through a context from the window's display starts the application on the same
    // display.
    GObjectPtr<GdkAppLaunchContext> context{
        gdk_display_get_app_launch_context(gtk_widget_get_display(host.window))};
    // The lambda captures nothing, so it converts to a plain C callback. done travels on the heap
    // and is freed inside it.
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<CallDone> done{static_cast<CallDone*>(data)};
            GError* raw = nullptr;
            gboolean launched = g_app_info_launch_default_for_uri_finish(result, &raw);
            GErrorPtr error{raw};
            (*done)(launched ? null_result() : call_failure(error_text(error.get())));
        },
        new CallDone(std::move(done)));
}

// Holds the Host by reference, so the Host must still exist when the bus replies.
struct RevealCall {
    Host& host;
    std::string item_uri;
    // Copies of the URIs are kept here because the GCharPtrs in reveal free theirs on return.
    std::string folder_uri;  // opened instead when no file manager shows the item
    CallDone done;
};

// The fallback path. launch_default answers done with the folder launch's own outcome.
void reveal_in_folder(std::unique_ptr<RevealCall> call) {
    launch_default(call->host, call->folder_uri, std::move(call->done));
}

// Any D-Bus error, for example no service owning the file manager name, falls back to opening the
// folder. The error is freed without being reported.
void on_items_shown(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RevealCall> call{static_cast<RevealCall*>(data)};
    GError* raw = nullptr;
    GVariantPtr reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw)};
    GErrorPtr error{raw};
    if (!reply) {
        reveal_in_folder(std::move(call));
        return;
    }
    call->done(null_result());
}

// Without a session bus the folder is opened instead.
void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RevealCall> call{static_cast<RevealCall*>(data)};
    GError* raw = nullptr;
    GObjectPtr<GDBusConnection> bus{g_bus_get_finish(result, &raw)};
    GErrorPtr error{raw};
    if (!bus) {
        reveal_in_folder(std::move(call));
        return;
    }
    // ShowItems takes an array of URIs and a startup id. Here it gets one URI and an empty id. The
    // record is released into the call and taken back by on_items_shown.
    const gchar* items[] = {call->item_uri.c_str(), nullptr};
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1",
                           "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                           "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_items_shown, call.release());
}

// Shows the item selected in the desktop's file manager; without one, opens its folder.
void reveal(Host& host, const JsonValue& args, CallDone done) {
    // A missing argument reports system_text_argument's own error. An empty path gets a message of
    // its own.
    const Expected<std::string, std::string> path = system_text_argument(args, "path");
    if (!path || path->empty()) {
        complete_later(
            std::move(done),
            call_failure(path ? "the argument \"path\" is not a file name" : path.error()));
        return;
    }
    GObjectPtr<GFile> item{g_file_new_for_path(path->c_str())};
    GObjectPtr<GFile> parent{g_file_get_parent(item.get())};
    GCharPtr item_uri{g_file_get_uri(item.get())};
    GCharPtr folder_uri{g_file_get_uri(parent ? parent.get() : item.get())};
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus,
              new RevealCall{host, item_uri.get(), folder_uri.get(), std::move(done)});
}

}  // namespace

// Dispatches on the exact facility name. Every branch hands done on, either to complete_later or
// to a handler that answers it later.
void run_facility(Host& host, std::string_view name, const JsonValue& args, CallDone done) {
    if (name == "dialog.open") {
        show_file_dialog(host, GTK_FILE_CHOOSER_ACTION_OPEN, args, std::move(done));
    } else if (name == "dialog.save") {
        show_file_dialog(host, GTK_FILE_CHOOSER_ACTION_SAVE, args, std::move(done));
    } else if (name == "dialog.message") {
        show_message_dialog(host, args, std::move(done));
    } else if (name == "opener.open_url") {
        const Expected<std::string, std::string> url = system_text_argument(args, "url");
        if (!url) {
            complete_later(std::move(done), call_failure(url.error()));
            return;
        }
        launch_default(host, *url, std::move(done));
    } else if (name == "opener.reveal") {
        reveal(host, args, std::move(done));
    } else if (name == "app.info") {
        // Answered at once from the configured product.
        complete_later(std::move(done), {.ok = true, .json = app_info_json(host.config.product)});
    } else if (name.starts_with("viewer.")) {
        // Viewer events are answered null before being handled. The shared_ptr copy keeps the
        // viewer alive while handle_page_event runs, even if host.viewer is replaced meanwhile.
        complete_later(std::move(done), null_result());
        std::shared_ptr<Viewer> viewer = host.viewer;
        if (viewer) handle_page_event(viewer, name);
    } else {
        // Any name not matched above fails with unknown_command_text.
        complete_later(std::move(done), call_failure(unknown_command_text(name)));
    }
}

}  // namespace tavrok
