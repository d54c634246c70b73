#include "host/gtk/reading/announcer.h"

#include <string>

#include "host/core/glib_owned.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

constexpr const char* ANNOUNCER_KEY = "tavrok-announcer";
constexpr const char* ANNOUNCE_WORLD = "tavrok-announce";

void on_shown_text(GObject* view, GAsyncResult* result, gpointer data) {
    GObjectPtr<JSCValue> value{
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)};
    if (!value || !jsc_value_is_string(value.get())) return;
    GCharPtr text{jsc_value_to_string(value.get())};
    if (*text) announce(static_cast<GtkWidget*>(data), text.get());
}

}  // namespace

void install_announcer(GtkWidget* window) {
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
    if (!GTK_IS_BOX(content)) return;
    // A label that is never shown: a notification that comes into sight is what screen readers
    // speak, and the object says so itself.
    GtkWidget* announcer = gtk_label_new("");
    gtk_widget_set_no_show_all(announcer, TRUE);
    atk_object_set_role(gtk_widget_get_accessible(announcer), ATK_ROLE_NOTIFICATION);
    gtk_box_pack_end(GTK_BOX(content), announcer, FALSE, FALSE, 0);
    g_object_set_data(G_OBJECT(window), ANNOUNCER_KEY, announcer);
}

void announce(GtkWidget* window, std::string_view text) {
    auto* announcer = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), ANNOUNCER_KEY));
    if (!announcer) return;
    const std::string said(text);
    AtkObject* accessible = gtk_widget_get_accessible(announcer);
    gtk_label_set_text(GTK_LABEL(announcer), said.c_str());
    atk_object_set_name(accessible, said.c_str());
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, TRUE);
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, FALSE);
}

void hint_at_error(WebKitWebView* view, std::string_view hint) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "hint", "s", std::string(hint).c_str());
    // Run in the announcer's world, and so before the announcement that reads the tooltip.
    webkit_web_view_call_async_javascript_function(
        view, ERROR_HINT_JS.data(), static_cast<gssize>(ERROR_HINT_JS.size()),
        g_variant_dict_end(&arguments), ANNOUNCE_WORLD, nullptr, nullptr, nullptr, nullptr);
}

void announce_shown_state(WebKitWebView* view, GtkWidget* window) {
    webkit_web_view_evaluate_javascript(view, SHOWN_TEXT_JS.data(),
                                        static_cast<gssize>(SHOWN_TEXT_JS.size()), ANNOUNCE_WORLD,
                                        nullptr, nullptr, on_shown_text, window);
}

}  // namespace tavrok
