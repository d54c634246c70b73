#include "host/gtk/app/automation_hooks.h"

#include <string>
#include <string_view>

#include "host/core/glib_owned.h"
#include "host/gtk/app/host.h"
#include "host/gtk/automation/automation_report.h"
#include "tavrok_version.h"

namespace tavrok {

namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<Host*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    Owned<WebKitApplicationInfo, webkit_application_info_unref> info{webkit_application_info_new()};
    webkit_application_info_set_name(info.get(),
                                     std::string(host.config.product.product_name).c_str());
    webkit_application_info_set_version(info.get(), TAVROK_VERSION_MAJOR, TAVROK_VERSION_MINOR,
                                        TAVROK_VERSION_PATCH);
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), &host);
}

constexpr std::string_view PRINT_OPTION = "--automation-print=";

// Points the print dialog at the print-to-file printer and the file at the path it holds, with
// everything else as the host proposed, so that a test only confirms the dialog and reads back
// what was printed. The dialog stays: only the view's own dialog prints the frame that asked.
gboolean on_print_to_file(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    const std::string& path = *static_cast<const std::string*>(data);
    GtkPrintSettings* proposed = webkit_print_operation_get_print_settings(operation);
    GObjectPtr<GtkPrintSettings> settings{proposed ? gtk_print_settings_copy(proposed)
                                                   : gtk_print_settings_new()};
    GCharPtr uri{g_filename_to_uri(path.c_str(), nullptr, nullptr)};
    if (!uri) return FALSE;
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    webkit_print_operation_set_print_settings(operation, settings.get());
    return FALSE;
}

void print_to_file(Host& host) {
    for (std::string_view argument : host.argv) {
        if (!argument.starts_with(PRINT_OPTION)) continue;
        auto* path = new std::string(argument.substr(PRINT_OPTION.size()));
        g_object_set_data_full(G_OBJECT(host.view), "tavrok-automation-print", path,
                               [](gpointer data) { delete static_cast<std::string*>(data); });
        g_signal_connect(host.view, "print", G_CALLBACK(on_print_to_file), path);
    }
}

void on_view_close(WebKitWebView*, gpointer data) {
    gtk_window_close(GTK_WINDOW(static_cast<Host*>(data)->window));
}

}  // namespace

bool wants_automation(const Host& host) {
    for (std::string_view argument : host.argv) {
        if (argument == "--automation") return true;
    }
    return false;
}

void allow_automation(Host& host, WebKitWebContext* context) {
    if (!host.automation) return;
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &host);
}

void install_automation(Host& host) {
    // The developer tools, off in the shipped program, help whoever debugs a failing test.
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(host.view), TRUE);
    if (host.automation) g_signal_connect(host.view, "close", G_CALLBACK(on_view_close), &host);
    install_automation_report(host);
    print_to_file(host);
}

}  // namespace tavrok
