// The product record: how the application names itself, fixed when the program is built.
#pragma once

#include <array>
#include <string_view>

#include "tavrok_version.h"

namespace tavrok {

struct ProductInfo {
    std::string_view product_name;
    std::string_view version;
    std::string_view identifier;
    std::string_view description;
    std::string_view authors;
    std::string_view package_name;
    std::array<std::string_view, 5> icons;  // for packaging; the first is also the window icon
};

inline constexpr ProductInfo PRODUCT_INFO{
    .product_name = "Tavrok",
    .version = TAVROK_VERSION,
    .identifier = "org.movra.Tavrok",
    .description = "Tavrok — Movra Document viewer",
    .authors = "Movra",
    .package_name = "tavrok",
    .icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
              "icons/icon.ico"},
};

// The file type of a Movra Document, as the installed MIME definition declares it.
inline constexpr std::string_view DOCUMENT_MIME_TYPE = "application/x-movra-document";

}  // namespace tavrok
