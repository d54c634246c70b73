#include "host/gtk/page/bridge.h"

#include <memory>
#include <string>

#include "format/json_write.h"
#include "format/utf8.h"
#include "host/core/app_origin.h"
#include "host/core/glib_owned.h"
#include "host/gtk/page/calls.h"
#include "host/gtk/page/user_script.h"
#include "host_scripts.h"
#include "viewer/state_json.h"

namespace tavrok {

namespace {

constexpr const char* RELAY_WORLD = "tavrok-relay";
constexpr const char* HANDLER_NAME = "tavrok";

// The relay, called with the app's origin and the handler's name.
std::string relay_script() {
    return "(" + std::string(RELAY_JS) + ")(" + json_string(APP_ORIGIN) + ", " +
           json_string(HANDLER_NAME) + ");";
}

// A page's call, read from its JSON text: {id, name, args}.
struct PageCall {
    JsonDocument document;
    std::string_view name;
    JsonValue args;
};

std::optional<PageCall> read_page_call(std::string text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    Expected<JsonDocument, JsonError> document = parse_json(std::move(text));
    if (!document || !is_plain_object(document->root())) return std::nullopt;
    std::optional<JsonValue> name = member_of(document->root(), "name");
    std::optional<JsonValue> args = member_of(document->root(), "args");
    if (!name || !is_text(*name) || !args || !is_plain_object(*args)) return std::nullopt;
    return PageCall{.document = std::move(*document), .name = text_of(*name), .args = *args};
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
    const PageReach& reach = *static_cast<const PageReach*>(data);
    if (!jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, "a call must be a JSON text");
        return TRUE;
    }
    GCharPtr text{jsc_value_to_string(value)};
    std::optional<PageCall> call = read_page_call(text.get());
    if (!call) {
        webkit_script_message_reply_return_error_message(
            reply, "a call must be {id, name: text, args: object}");
        return TRUE;
    }
    std::shared_ptr<WebKitScriptMessageReply> pending{
        webkit_script_message_reply_ref(reply), ReleaseWith<webkit_script_message_reply_unref>{}};
    std::shared_ptr<JSCContext> context{JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))),
                                        ReleaseWith<g_object_unref>{}};
    const char* uri = webkit_web_view_get_uri(reach.view);
    CallSource source{.window_label = reach.config.main_window.label,
                      .origin = origin_of(uri ? uri : "")};
    dispatch_call(reach, source, call->name, call->args, [pending, context](CallOutcome outcome) {
        std::string answer = std::string("{\"ok\":") + (outcome.ok ? "true" : "false") +
                             ",\"value\":" + outcome.json + "}";
        GObjectPtr<JSCValue> result{jsc_value_new_string(context.get(), answer.c_str())};
        webkit_script_message_reply_return_value(pending.get(), result.get());
    });
    return TRUE;
}

}  // namespace

void install_bridge(const PageReach& reach, WebKitUserContentManager* manager) {
    add_shell_script(manager, relay_script().c_str(), RELAY_WORLD);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, HANDLER_NAME,
                                                                           RELAY_WORLD);
    g_signal_connect(manager,
                     (std::string("script-message-with-reply-received::") + HANDLER_NAME).c_str(),
                     G_CALLBACK(on_script_message), const_cast<PageReach*>(&reach));
}

std::string state_message(const ViewState& state) {
    constexpr std::string_view BEFORE =
        "document.dispatchEvent(new CustomEvent(\"tavrok:state\", {detail: ";
    constexpr std::string_view AFTER = "}));";
    std::string message;
    message.reserve(BEFORE.size() + state_json_string_size(state) + AFTER.size());
    message += BEFORE;
    append_state_json_string(message, state);
    message += AFTER;
    return message;
}

void show_state(WebKitWebView* view, std::string_view message) {
    webkit_web_view_evaluate_javascript(view, message.data(), static_cast<gssize>(message.size()),
                                        RELAY_WORLD, nullptr, nullptr, nullptr, nullptr);
}

void print_frame(WebKitWebView* view) {
    webkit_web_view_evaluate_javascript(view, PRINT_FRAME_JS.data(),
                                        static_cast<gssize>(PRINT_FRAME_JS.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavrok
