#include "host/gtk/page/user_script.h"

#include <string>

#include "host/core/app_origin.h"
#include "host/core/glib_owned.h"

namespace tavrok {

void add_shell_script(WebKitUserContentManager* manager, const char* source, const char* world) {
    const std::string origin_pages = std::string(APP_ORIGIN) + "/*";
    const gchar* allow_list[] = {origin_pages.c_str(), nullptr};
    Owned<WebKitUserScript, webkit_user_script_unref> script{webkit_user_script_new_for_world(
        source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        world, allow_list, nullptr)};
    webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace tavrok
