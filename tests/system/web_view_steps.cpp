/*
 * Each step starts an asynchronous WebKit operation, hands a callback a pointer to a flag on its
 * own stack, and runs the default main context until that callback sets the flag.
 */
#include "tests/system/web_view_steps.h"

#include "host/core/glib_owned.h"

namespace tavrok::test {

namespace {

// There is no limit on how long this waits; it returns only once a callback has set `done`.
void run_until(const bool& done) {
    while (!done) g_main_context_iteration(nullptr, TRUE);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // Only the finished event ends the wait; earlier load events leave the flag unset.
    if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
}

struct ScriptResult {
    bool done = false;
    std::string text;
};

// When the script fails, `failure` frees the error and `text` stays empty, so run_script returns
// an empty string; `done` is set either way so the loop ends.
void on_script(GObject* view, GAsyncResult* result, gpointer data) {
    auto& answer = *static_cast<ScriptResult*>(data);
    GError* error = nullptr;
    GObjectPtr<JSCValue> value{
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)};
    const GErrorPtr failure{error};
    if (value) answer.text = GCharPtr{jsc_value_to_string(value.get())}.get();
    answer.done = true;
}

void on_print_finished(WebKitPrintOperation*, gpointer data) {
    *static_cast<bool*>(data) = true;
}

}  // namespace

void load_html(WebKitWebView* view, const std::string& html) {
    bool loaded = false;
    const gulong handler =
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &loaded);
    webkit_web_view_load_html(view, html.c_str(), "about:blank");
    run_until(loaded);
    // Disconnected so that a later load cannot write to `loaded` after this call has returned.
    g_signal_handler_disconnect(view, handler);
}

std::string run_script(WebKitWebView* view, const std::string& script) {
    ScriptResult answer;
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        on_script, &answer);
    run_until(answer.done);
    return answer.text;
}

void print_to_pdf(WebKitWebView* view, const std::string& pdf, GtkPageSetup* setup) {
    GCharPtr uri{g_filename_to_uri(pdf.c_str(), nullptr, nullptr)};
    GObjectPtr<GtkPrintSettings> settings{gtk_print_settings_new()};
    // The "Print to File" printer, with the format and output URI set below, writes a PDF to
    // `pdf`.
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    GObjectPtr<WebKitPrintOperation> print{webkit_print_operation_new(view)};
    webkit_print_operation_set_print_settings(print.get(), settings.get());
    if (setup) webkit_print_operation_set_page_setup(print.get(), setup);
    bool printed = false;
    g_signal_connect(print.get(), "finished", G_CALLBACK(on_print_finished), &printed);
    webkit_print_operation_print(print.get());
    run_until(printed);
}

}  // namespace tavrok::test
