// The access grant: what a page may ask of the shell's facilities, as data, and its check.
#pragma once

#include <span>
#include <string_view>

#include "format/json_value.h"
#include "host/core/app_origin.h"

namespace tavrok {

struct AccessGrant {
    std::string_view window_label;                        // the one window granted
    std::string_view origin;                              // the one origin granted
    std::span<const std::string_view> operations;         // the facility operations granted
    std::span<const std::string_view> open_url_patterns;  // what "opener.open_url" may open
};

// Who makes a call: the window's label and the origin of the page that calls.
struct CallSource {
    std::string_view window_label;
    std::string_view origin;
};

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";

inline constexpr std::string_view GRANTED_OPERATIONS[] = {
    "dialog.open", "dialog.save",  "dialog.message", "opener.open_url", "opener.reveal",
    "app.info",    "viewer.drawn", "viewer.open",    "viewer.print",
};
inline constexpr std::string_view GRANTED_URL_PATTERNS[] = {"mailto:*", "tel:*", "http://*",
                                                            "https://*"};

inline constexpr AccessGrant ACCESS_GRANT{
    .window_label = MAIN_WINDOW_LABEL,
    .origin = APP_ORIGIN,
    .operations = GRANTED_OPERATIONS,
    .open_url_patterns = GRANTED_URL_PATTERNS,
};

// Whether the grant lets `source` carry out `operation` with `args` (a JSON object). A URL to
// open must be a text that matches one of the grant's patterns.
bool grant_allows(const AccessGrant& grant, const CallSource& source, std::string_view operation,
                  const JsonValue& args);

}  // namespace tavrok
