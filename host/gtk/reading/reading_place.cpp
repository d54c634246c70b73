#include "host/gtk/reading/reading_place.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "format/json_value.h"
#include "format/utf8.h"
#include "host/core/glib_owned.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

// The place's scripts run in the shell page, in a world of their own, which alone reaches the
// handler they tell the window the place through (written into follow_place.js), and reach into
// the frame's document, which is of the same origin.
constexpr const char* PLACE_WORLD = "tavrok-place";
constexpr const char* PLACE_HANDLER = "tavrokPlace";

void sign(const ReadingPlace& place, std::string_view line) {
    if (place.signs) place.signs(line);
}

// Runs `script` as the body of an async function in the place's world of `view` with `arguments`
// (a floating GVariant dictionary, or null); `done`, if given, gets its outcome.
void run_place_script(WebKitWebView* view, const std::string& script, GVariant* arguments,
                      GAsyncReadyCallback done = nullptr, gpointer data = nullptr) {
    webkit_web_view_call_async_javascript_function(view, script.data(),
                                                   static_cast<gssize>(script.size()), arguments,
                                                   PLACE_WORLD, nullptr, nullptr, done, data);
}

// The page's place: a JSON object with the path of its document. Anything else is not one.
std::optional<std::string> place_path(const std::string& text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    auto place = parse_json(text);
    if (!place || !is_plain_object(place->root())) return std::nullopt;
    const std::optional<JsonValue> path = member_of(place->root(), "path");
    if (!path || !is_text(*path) || path->count == 0) return std::nullopt;
    return std::string(text_of(*path));
}

void on_place(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    ReadingPlace& place = *static_cast<ReadingPlace*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    const GCharPtr text{jsc_value_to_string(value)};
    std::string described(text.get());
    std::optional<std::string> path = place_path(described);
    if (!path) return;
    place.path = std::move(*path);
    place.place = std::move(described);
    sign(place, "place kept");
}

// "end" for End, "start" for Home, also with Control; null for other keys, and for these with
// Shift, which selects, or Alt.
const char* edge_of(const GdkEventKey* event) {
    if ((event->state & (GDK_SHIFT_MASK | GDK_MOD1_MASK)) != 0) return nullptr;
    switch (event->keyval) {
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            return "end";
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            return "start";
        default:
            return nullptr;
    }
}

bool moves_view(guint key) {
    switch (key) {
        case GDK_KEY_Up:
        case GDK_KEY_Down:
        case GDK_KEY_Page_Up:
        case GDK_KEY_Page_Down:
        case GDK_KEY_space:
            return true;
        default:
            return false;
    }
}

// Run before the view sends the key to the web process.
gboolean on_view_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    ReadingPlace& place = *static_cast<ReadingPlace*>(data);
    // Any key may move the view (Tab to a link below, the arrows, a selection), but the zoom
    // keys, which hold the place, and the window's other commands come with Control, whose own
    // press comes first and moves nothing.
    const bool control = (event->state & GDK_CONTROL_MASK) != 0;
    if (event->is_modifier == 0 &&
        (!control || event->keyval == GDK_KEY_Home || event->keyval == GDK_KEY_End)) {
        release_reading_place(place.view);
    }
    const char* edge = edge_of(event);
    if (edge == nullptr) {
        // Another way through the document: one read again meanwhile stays where the reader was.
        if (moves_view(event->keyval)) place.towards.clear();
        return FALSE;
    }
    // The host takes End and Home itself: the page and a document on its way hear of the key in
    // the order the reader pressed it, whatever the file being read or the frame loading.
    if (place.reloading) place.towards = edge;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "towards", "s", edge);
    run_place_script(place.view, std::string(SHOW_WHOLE_PAGE_JS) + std::string(GO_TO_EDGE_JS),
                     g_variant_dict_end(&arguments));
    return TRUE;
}

gboolean on_view_pointer(GtkWidget*, GdkEvent* event, gpointer data) {
    ReadingPlace& place = *static_cast<ReadingPlace*>(data);
    place.towards.clear();
    // The wheel with Control zooms, which holds the place.
    GdkModifierType state{};
    const bool zoom = event->type == GDK_SCROLL && gdk_event_get_state(event, &state) &&
                      (state & GDK_CONTROL_MASK) != 0;
    if (!zoom) release_reading_place(place.view);
    return FALSE;
}

void on_restored(GObject* view, GAsyncResult* result, gpointer data) {
    const GObjectPtr<JSCValue> value{webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, nullptr)};
    if (value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get())) {
        sign(*static_cast<const ReadingPlace*>(data), "place restored");
    }
}

// Once the frame's new document of `path` has loaded, goes back to the place noted in the page
// before, or else to the one the host kept for `path`; or, `towards` "end" or "start", to that end.
void restore_place(ReadingPlace& place, const std::string& path, const std::string& towards) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "path", "s", path.c_str());
    g_variant_dict_insert(&arguments, "kept", "s", place.path == path ? place.place.c_str() : "");
    g_variant_dict_insert(&arguments, "towards", "s", towards.c_str());
    // The place is kept for the whole run, which the view's answers do not outlast.
    run_place_script(place.view,
                     std::string(READING_PLACE_JS) + std::string(SHOW_WHOLE_PAGE_JS) +
                         std::string(RESTORE_PLACE_JS),
                     g_variant_dict_end(&arguments), on_restored, &place);
}

}  // namespace

void install_reading_place(ReadingPlace& place, WebKitWebView* view,
                           WebKitUserContentManager* manager) {
    place.view = view;
    g_signal_connect(view, "key-press-event", G_CALLBACK(on_view_key), &place);
    g_signal_connect(view, "scroll-event", G_CALLBACK(on_view_pointer), &place);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_view_pointer), &place);
    g_signal_connect(manager, (std::string("script-message-received::") + PLACE_HANDLER).c_str(),
                     G_CALLBACK(on_place), &place);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, PLACE_HANDLER,
                                                                         PLACE_WORLD);
}

void note_reading_place(const ReadingPlace& place) {
    run_place_script(place.view, std::string(READING_PLACE_JS) + std::string(NOTE_PLACE_JS),
                     nullptr);
}

void follow_reading_place(ReadingPlace& place, const Viewer& viewer) {
    const bool after_engine_end = std::exchange(place.after_engine_end, false);
    const ReadyState* shown = shown_document(viewer);
    if (!shown) return;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "path", "s", shown->path.c_str());
    run_place_script(place.view, std::string(READING_PLACE_JS) + std::string(FOLLOW_PLACE_JS),
                     g_variant_dict_end(&arguments));
    // Sent after the follow, so that the page follows the view from the place it goes back to.
    if (after_engine_end) restore_place(place, shown->path, "");
}

void hold_reading_place(WebKitWebView* view) {
    run_place_script(view, std::string(READING_PLACE_JS) + std::string(HOLD_PLACE_JS), nullptr);
}

void release_reading_place(WebKitWebView* view) {
    run_place_script(view, std::string(RELEASE_PLACE_JS), nullptr);
}

void reload_keeping_place(ReadingPlace& place, const std::shared_ptr<Viewer>& viewer) {
    if (!viewer) return;
    place.reloading = true;
    place.towards.clear();
    // The place to go back to is noted right before the new state replaces the frame
    // (note_reading_place), not now: a key pressed meanwhile (End, say) still counts. The viewer
    // says when its reload's state is shown, and never for one that a newer open superseded.
    reload_document(viewer, [&place, path = reload_path(*viewer)] {
        place.reloading = false;
        restore_place(place, path, std::exchange(place.towards, {}));
    });
}

}  // namespace tavrok
