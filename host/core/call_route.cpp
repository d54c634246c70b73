/*
 * Decides where a page's call goes, and builds the failure texts and the product JSON the page
 * gets back. route_call checks in a fixed order: the two host command names, then the facilities
 * the grant allows, then the other known shell operations, which are refused. Any other name is
 * unknown.
 */
#include "host/core/call_route.h"

#include <algorithm>

#include "format/json_write.h"

namespace tavrok {

CallRoute route_call(const AccessGrant& grant, const CallSource& source, std::string_view name) {
    // These two names go to the dispatcher before the grant is consulted, whoever the caller is.
    if (name == "read_text_file" || name == "cli_open_paths") return CallRoute::host_command;
    if (grant_allows(grant, source, name)) return CallRoute::facility;
    if (std::ranges::find(SHELL_OPERATIONS, name) != std::end(SHELL_OPERATIONS)) {
        return CallRoute::refused;
    }
    return CallRoute::unknown;
}

CallOutcome call_failure(std::string_view text) {
    return {.ok = false, .json = json_string(text)};
}

std::string refusal_text(std::string_view name) {
    return std::string(name) + " is not allowed by the access grant";
}

std::string unknown_command_text(std::string_view name) {
    return "command " + std::string(name) + " not found";
}

std::string app_info_json(const ProductInfo& product) {
    // The authors text becomes the only element of the authors array.
    return "{\"name\":" + json_string(product.product_name) +
           ",\"version\":" + json_string(product.version) +
           ",\"identifier\":" + json_string(product.identifier) +
           ",\"description\":" + json_string(product.description) + ",\"authors\":[" +
           json_string(product.authors) +
           "],\"package_name\":" + json_string(product.package_name) + "}";
}

}  // namespace tavrok
