#include "host/gtk/reading/reading_place.h"

#include <string>
#include <string_view>

#include "host/gtk/page/user_script.h"
#include "host_scripts.h"

namespace tavrok {

void reload_keeping_place(WebKitWebView* view, const std::shared_ptr<Viewer>& viewer) {
    if (!viewer) return;
    // The scripts run in the web process in the order they are sent, so the note is taken
    // before the reload's new state replaces the frame.
    webkit_web_view_evaluate_javascript(view, NOTE_PLACE_JS.data(),
                                        static_cast<gssize>(NOTE_PLACE_JS.size()),
                                        HOST_SCRIPT_WORLD, nullptr, nullptr, nullptr, nullptr);
    // The view outlives every viewer of its pages, which alone run this.
    reload_document(viewer, [view] {
        const std::string script = std::string(SHOW_WHOLE_PAGE_JS) + std::string(RESTORE_PLACE_JS);
        webkit_web_view_call_async_javascript_function(
            view, script.data(), static_cast<gssize>(script.size()), nullptr, HOST_SCRIPT_WORLD,
            nullptr, nullptr, nullptr, nullptr);
    });
}

}  // namespace tavrok
