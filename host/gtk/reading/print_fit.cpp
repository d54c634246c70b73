/*
 * Joins three host scripts, in this order, into one async function body and runs it in the host's
 * script world, with no arguments and no callback.
 */
#include "host/gtk/reading/print_fit.h"

#include <string>

#include "host/gtk/page/user_script.h"
#include "host_scripts.h"

namespace tavrok {

void fit_tables_for_print(WebKitWebView* view) {
    const std::string body = std::string(SHOW_WHOLE_PAGE_JS) + std::string(FIT_PRINT_TABLES_JS) +
                             std::string(FIT_FRAME_TABLES_JS);
    webkit_web_view_call_async_javascript_function(
        view, body.data(), static_cast<gssize>(body.size()), nullptr, HOST_SCRIPT_WORLD, nullptr,
        nullptr, nullptr, nullptr);
}

}  // namespace tavrok
