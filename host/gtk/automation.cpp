/*
 * Lets a WebDriver session drive the one existing view. allow_automation turns automation on in
 * the web context only when host.automation is set. A started session is given the product name
 * and version, and each request it makes for a new view is answered with host.view.
 * install_automation enables the developer tools, destroys the window when the view is closed, and
 * installs the report.
 */
#include "host/gtk/automation.h"

#include <string>
#include <string_view>

#include "format/owned.h"
#include "host/gtk/automation_report.h"
#include "host/gtk/host.h"
#include "tavrok_version.h"

namespace tavrok {

namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<Host*>(data)->view;
}

// `info` unreferences the application info when it leaves scope, after the session has been given
// it.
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

void on_view_close(WebKitWebView*, gpointer data) {
    gtk_widget_destroy(static_cast<Host*>(data)->window);
}

}  // namespace

// Only the exact argument "--automation" counts; a longer one such as "--automation-report=..."
// does not.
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
    // Closing the view destroys the whole window, and this happens only in an automation run.
    if (host.automation) g_signal_connect(host.view, "close", G_CALLBACK(on_view_close), &host);
    install_automation_report(host);
}

}  // namespace tavrok
