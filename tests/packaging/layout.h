// What an installation of Tavrok consists of, relative to its prefix (/usr
// for the package): the files a desktop needs to offer Tavrok for .mvd files.
#pragma once

#include <string>
#include <vector>

namespace tavrok::test {

inline constexpr const char* DOCUMENT_TYPE = "application/x-movra-document";
inline constexpr const char* DESKTOP_ENTRY = "org.movra.Tavrok.desktop";

struct ThemeIcon {
    std::string path;  // relative to the prefix
    int pixels;        // its width and height
};

// The application and document icons at every fixed size of the theme,
// HiDPI doubles included.
std::vector<ThemeIcon> theme_icons();

// Every file an installation places, relative to the prefix.
std::vector<std::string> installed_files();

}  // namespace tavrok::test
