// Light or dark as the desktop prefers: the freedesktop appearance setting (through the settings
// portal, or GNOME's interface settings where no portal runs), at start and whenever it changes.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tavrok {

// The shell page's background in the light and the dark appearance, as its style sheet sets it.
inline constexpr GdkRGBA SHELL_BACKGROUND_LIGHT = {0xf6 / 255.0, 0xf7 / 255.0, 0xf9 / 255.0, 1};
inline constexpr GdkRGBA SHELL_BACKGROUND_DARK = {0x12 / 255.0, 0x14 / 255.0, 0x18 / 255.0, 1};

// Lets the widgets and the web view follow the desktop's preference; after GTK is initialised.
// A theme named in GTK_THEME carries its own variant and is left to decide alone.
void follow_desktop_style();

// Until the shell page's style sheet applies, WebKit paints the page on the web view's own
// background, white unless set: this keeps it the shell's, in the window's appearance and as that
// changes, so that a dark window does not flash white as it opens.
void paint_view_like_shell(GtkWidget* window, WebKitWebView* view);

}  // namespace tavrok
