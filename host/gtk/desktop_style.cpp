#include "host/gtk/desktop_style.h"

#include <handy.h>

namespace tavrok {

void follow_desktop_style() {
    hdy_init();
    // The style manager turns the preference into GTK's dark-theme setting, which is also what
    // the web view reports to pages as prefers-color-scheme, so the shell page and the framed
    // document restyle without a reload. With GTK_THEME set, GTK and the web view both read the
    // variant from the theme's name, and the setting must stay off not to contradict it.
    const bool theme_named = g_getenv("GTK_THEME") != nullptr;
    hdy_style_manager_set_color_scheme(
        hdy_style_manager_get_default(),
        theme_named ? HDY_COLOR_SCHEME_FORCE_LIGHT : HDY_COLOR_SCHEME_PREFER_LIGHT);
}

}  // namespace tavrok
