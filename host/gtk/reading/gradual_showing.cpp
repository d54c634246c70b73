/*
 * Keeps the gradual-showing style sheet installed only while the last prepared state shows a big
 * enough document, and starts the marking script only in that case. prepare_gradual_showing runs
 * before each state goes to the page, and start_gradual_showing runs after it. The sheet held in
 * GradualShowing is the only record of whether the sheet is installed.
 */
#include "host/gtk/reading/gradual_showing.h"

#include "host/gtk/page/user_script.h"
#include "host_scripts.h"

namespace tavrok {

const char* gradual_style_sheet() {
    return GRADUAL_CSS.data();
}

void prepare_gradual_showing(GradualShowing& gradual, WebKitWebView* view, bool shows_document,
                             std::size_t message_bytes) {
    const bool wanted = shows_document && message_bytes >= GRADUAL_PAGE_BYTES;
    // When the sheet is already as wanted, nothing changes: a run of big pages keeps one sheet,
    // and small pages never add one.
    if (wanted == static_cast<bool>(gradual.sheet)) return;
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    if (!wanted) {
        webkit_user_content_manager_remove_style_sheet(manager, gradual.sheet.get());
        gradual.sheet.reset();
        return;
    }
    gradual.sheet.reset(
        webkit_user_style_sheet_new(gradual_style_sheet(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webkit_user_content_manager_add_style_sheet(manager, gradual.sheet.get());
}

void start_gradual_showing(const GradualShowing& gradual, WebKitWebView* view) {
    if (!gradual.sheet) return;
    // The script ends by itself when the frame is replaced.
    webkit_web_view_call_async_javascript_function(
        view, MARK_PARTS_JS.data(), static_cast<gssize>(MARK_PARTS_JS.size()), nullptr,
        HOST_SCRIPT_WORLD, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavrok
