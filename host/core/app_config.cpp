/*
 * Builds the fixed application record from the product information, access grant, packaged assets
 * and page script hash source, with a 960 by 720 main window opening index.html.
 */
#include "host/core/app_config.h"

namespace tavrok {

AppConfig app_config() {
    return AppConfig{
        .product = PRODUCT_INFO,
        .main_window = {.label = MAIN_WINDOW_LABEL,
                        .title = PRODUCT_INFO.product_name,
                        .width = 960,
                        .height = 720,
                        .page = "index.html"},
        .script_hash_source = page_script_hash_source(),
        .grant = ACCESS_GRANT,
        .assets = packaged_assets(),
    };
}

}  // namespace tavrok
