// The whole application configuration, fixed when the program is built.
#pragma once

#include <span>
#include <string_view>

#include "host/core/access_grant.h"
#include "host/core/packaged_asset.h"
#include "host/core/product_info.h"

namespace tavrok {

struct WindowConfig {
    std::string_view label;
    std::string_view title;
    int width;  // inner size, logical pixels
    int height;
    std::string_view page;  // the packaged page the window opens
};

struct AppConfig {
    const ProductInfo& product;
    WindowConfig main_window;
    std::string_view script_hash_source;
    const AccessGrant& grant;
    std::span<const PackagedAsset> assets;
};

// The configuration of this build; the same record on every call.
AppConfig app_config();

}  // namespace tavrok
