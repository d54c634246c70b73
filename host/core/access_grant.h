// The access grant: what a page may ask of the shell's facilities, as data, and its check.
#pragma once

#include <span>
#include <string_view>

#include "host/core/app_origin.h"

namespace tavrok {

struct AccessGrant {
    std::string_view window_label;                 // the one window granted
    std::string_view origin;                       // the one origin granted
    std::span<const std::string_view> operations;  // the facility operations granted
};

// Who makes a call: the window's label and the origin of the page that calls.
struct CallSource {
    std::string_view window_label;
    std::string_view origin;
};

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";

// What the shell page and the viewer use: the open dialog, the application information and
// the page's events. Nothing else is offered, so nothing else can be granted.
inline constexpr std::string_view GRANTED_OPERATIONS[] = {
    "dialog.open", "app.info", "viewer.drawn", "viewer.open", "viewer.print",
};

inline constexpr AccessGrant ACCESS_GRANT{
    .window_label = MAIN_WINDOW_LABEL,
    .origin = APP_ORIGIN,
    .operations = GRANTED_OPERATIONS,
};

// Whether the grant lets `source` carry out `operation`.
bool grant_allows(const AccessGrant& grant, const CallSource& source, std::string_view operation);

}  // namespace tavrok
