#include "host/gtk/announcer.h"

#include <optional>
#include <string>

#include "format/json_value.h"
#include "host/gtk/host.h"

namespace tavrok {

namespace {

constexpr const char* ANNOUNCER_KEY = "tavrok-announcer";

// Only an error's state is read; a document's state carries the whole page, which is not
// parsed again for nothing.
constexpr std::string_view ERROR_STATE = R"({"status":"error",)";

std::optional<std::string> error_message(std::string_view state_json) {
    if (!state_json.starts_with(ERROR_STATE)) return std::nullopt;
    std::optional<JsonDocument> state = parse_json(std::string(state_json));
    if (!state) return std::nullopt;
    std::optional<JsonValue> message = member_of(state->root(), "message");
    if (!message || !is_text(*message)) return std::nullopt;
    return std::string(text_of(*message));
}

}  // namespace

void install_announcer(Host& host) {
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(host.window));
    if (!GTK_IS_BOX(content)) return;
    // A label that is never shown: a notification that comes into sight is what screen readers
    // speak, and the object says so itself.
    GtkWidget* announcer = gtk_label_new("");
    gtk_widget_set_no_show_all(announcer, TRUE);
    atk_object_set_role(gtk_widget_get_accessible(announcer), ATK_ROLE_NOTIFICATION);
    gtk_box_pack_end(GTK_BOX(content), announcer, FALSE, FALSE, 0);
    g_object_set_data(G_OBJECT(host.window), ANNOUNCER_KEY, announcer);
}

void announce_state(Host& host, std::string_view state_json) {
    auto* announcer =
        static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(host.window), ANNOUNCER_KEY));
    if (!announcer) return;
    std::optional<std::string> message = error_message(state_json);
    if (!message) return;
    AtkObject* accessible = gtk_widget_get_accessible(announcer);
    gtk_label_set_text(GTK_LABEL(announcer), message->c_str());
    atk_object_set_name(accessible, message->c_str());
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, TRUE);
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, FALSE);
}

}  // namespace tavrok
