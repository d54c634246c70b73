/*
 * Lists, relative to the install prefix, the files a Tavrok installation places. theme_icons
 * builds the fixed-size PNG paths from a size table, and installed_files adds them to the fixed
 * files, so the file test and the icon-size test check the same icon list.
 */
#include "layout.h"

namespace tavrok::test {

std::vector<ThemeIcon> theme_icons() {
    struct Size {
        int base;
        int scale;
    };
    // Scale 2 entries are HiDPI directories: {32, 2} gives share/icons/hicolor/32x32@2 with
    // 64-pixel icons; the 14 sizes yield 28 icons, two per directory.
    constexpr Size sizes[] = {{16, 1},  {22, 1}, {24, 1}, {32, 1}, {48, 1}, {64, 1}, {128, 1},
                              {256, 1}, {16, 2}, {24, 2}, {32, 2}, {48, 2}, {64, 2}, {128, 2}};
    std::vector<ThemeIcon> icons;
    for (const auto& [base, scale] : sizes) {
        std::string dir = "share/icons/hicolor/" + std::to_string(base) + "x" +
                          std::to_string(base) + (scale == 2 ? "@2" : "");
        // pixels is base times scale, the edge length the directory promises.
        icons.push_back({dir + "/apps/tavrok.png", base * scale});
        icons.push_back({dir + "/mimetypes/application-x-movra-document.png", base * scale});
    }
    return icons;
}

std::vector<std::string> installed_files() {
    std::vector<std::string> files = {
        "bin/tavrok",
        "bin/mvd",
        std::string("share/applications/") + DESKTOP_ENTRY,
        "share/mime/packages/tavrok.xml",
        "share/icons/hicolor/scalable/apps/tavrok.svg",
        "share/icons/hicolor/scalable/mimetypes/application-x-movra-document.svg",
        "share/man/man1/tavrok.1.gz",
        "share/man/man1/mvd.1.gz",
        "share/tavrok/mvd-manifest.schema.json",
        "share/bash-completion/completions/mvd",
    };
    for (const auto& icon : theme_icons()) files.push_back(icon.path);
    return files;
}

}  // namespace tavrok::test
