/*
 * Runs the host's find script, which sits in its own script world on the shell page, and turns
 * what it returns into a FrameFindResult for the caller. install_frame_find must run first so that
 * the script and the highlight style are in place. After that, search, step and finish each call
 * one function of that script asynchronously through call. Every call releases the held reading
 * place before it starts, and on_result hands the outcome, or none when there is no usable result,
 * to the caller's callback.
 */
#include "host/gtk/reading/frame_find.h"

#include <memory>

#include "host/core/glib_owned.h"
#include "host/gtk/page/user_script.h"
#include "host/gtk/reading/reading_place.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

// The install and every call use this same world, so tavrokFind, which the step and finish bodies
// name, is found where the search script defined it.
constexpr const char* FIND_WORLD = "tavrok-find";

// A count the script gave; anything but a number in range reads as 0.
unsigned whole_number(JSCValue* object, const char* name) {
    GObjectPtr<JSCValue> member{jsc_value_object_get_property(object, name)};
    if (!jsc_value_is_number(member.get())) return 0;
    const double number = jsc_value_to_double(member.get());
    // Only values from 1 to 2^32-1 pass, and they are cut toward zero: 3.7 gives 3, while 0.5,
    // negatives, NaN and 4294967296 all give 0.
    return number >= 1 && number < 4294967296.0 ? static_cast<unsigned>(number) : 0;
}

void on_result(GObject* view, GAsyncResult* result, gpointer data) {
    // Taking back the callback that call boxed frees it on every way out of this function.
    std::unique_ptr<FrameFindDone> done{static_cast<FrameFindDone*>(data)};
    GError* raw = nullptr;
    GObjectPtr<JSCValue> value{
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw)};
    // The error is only owned and freed; a failure reaches the caller as none, without its
    // message.
    GErrorPtr error{raw};
    // No value (the script threw, or the view is gone) or a result that is not an object, as
    // finish's is, comes out as none.
    if (!value || !jsc_value_is_object(value.get())) {
        (*done)(std::nullopt);
        return;
    }
    GObjectPtr<JSCValue> text{jsc_value_object_get_property(value.get(), "text")};
    // A null conversion becomes empty text, so std::string is never built from a null pointer.
    GCharPtr searched{jsc_value_to_string(text.get())};
    (*done)(FrameFindResult{.text = searched ? searched.get() : "",
                            .count = whole_number(value.get(), "count"),
                            .current = whole_number(value.get(), "current")});
}

// The callback is boxed on the heap because the C callback gets only a pointer; on_result takes
// ownership of it. `arguments` may be null, as it is for steps.
void call(WebKitWebView* view, const char* body, GVariant* arguments, FrameFindDone done) {
    // A match scrolled to is where the reader goes now, not a held place.
    release_reading_place(view);
    // The length -1 means the body must end with a NUL, which each caller's string literal or
    // std::string gives.
    webkit_web_view_call_async_javascript_function(view, body, -1, arguments, FIND_WORLD, nullptr,
                                                   nullptr, on_result,
                                                   new FrameFindDone(std::move(done)));
}

}  // namespace

void install_frame_find(WebKitUserContentManager* manager) {
    add_shell_script(manager, FRAME_FIND_JS.data(), FIND_WORLD);
    // The framed document is where the highlights are drawn.
    Owned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet{webkit_user_style_sheet_new(
        FIND_HIGHLIGHT_CSS.data(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)};
    webkit_user_content_manager_add_style_sheet(manager, sheet.get());
}

void frame_find_search(WebKitWebView* view, const std::string& text, unsigned limit,
                       FrameFindDone done) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "text", g_variant_new_string(text.c_str()));
    g_variant_builder_add(&builder, "{sv}", "limit", g_variant_new_uint32(limit));
    // Sinking the builder's floating reference lets `arguments` own the variant, which stays alive
    // until call returns.
    GVariantPtr arguments{g_variant_ref_sink(g_variant_builder_end(&builder))};
    // Both scripts run as one function body, the page-showing part first and the search after it.
    const std::string body = std::string(SHOW_PAGE_THROUGH_JS) + std::string(SEARCH_WHOLE_PAGE_JS);
    call(view, body.c_str(), arguments.get(), std::move(done));
}

void frame_find_step(WebKitWebView* view, bool forward, FrameFindDone done) {
    call(view, forward ? "return tavrokFind.step(true);" : "return tavrokFind.step(false);",
         nullptr, std::move(done));
}

void frame_find_finish(WebKitWebView* view) {
    // finish returns nothing, so on_result reports none, and the empty callback drops it.
    call(view, "tavrokFind.finish();", nullptr, [](std::optional<FrameFindResult>) {});
}

}  // namespace tavrok
