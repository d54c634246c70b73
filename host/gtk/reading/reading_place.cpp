#include "host/gtk/reading/reading_place.h"

#include <string>
#include <string_view>

#include "host/gtk/page/user_script.h"
#include "host_scripts.h"

namespace tavrok {

namespace {

// Runs `script` as the body of an async function in the host's world, with `path` as its one
// argument.
void run_with_path(WebKitWebView* view, const std::string& script, const std::string& path) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "path", "s", path.c_str());
    webkit_web_view_call_async_javascript_function(
        view, script.data(), static_cast<gssize>(script.size()), g_variant_dict_end(&arguments),
        nullptr, HOST_SCRIPT_WORLD, nullptr, nullptr, nullptr);
}

}  // namespace

void reload_keeping_place(WebKitWebView* view, const std::shared_ptr<Viewer>& viewer) {
    if (!viewer) return;
    const std::string path = reload_path(*viewer);
    // The scripts run in the web process in the order they are sent, so the note is taken
    // before the reload's new state replaces the frame.
    run_with_path(view, std::string(NOTE_PLACE_JS), path);
    // The view outlives every viewer of its pages, which alone run this.
    reload_document(viewer, [view, path] {
        run_with_path(view, std::string(SHOW_WHOLE_PAGE_JS) + std::string(RESTORE_PLACE_JS), path);
    });
}

}  // namespace tavrok
