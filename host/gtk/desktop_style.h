// Light or dark as the desktop prefers: the freedesktop appearance setting (through the settings
// portal, or GNOME's interface settings where no portal runs), at start and whenever it changes.
#pragma once

namespace tavrok {

// Lets the widgets and the web view follow the desktop's preference; after GTK is initialised.
// A theme named in GTK_THEME carries its own variant and is left to decide alone.
void follow_desktop_style();

}  // namespace tavrok
