// What the shell page shows: nothing yet, a document, or why the last open failed.
#pragma once

#include <string>
#include <variant>

#include "format/json_value.h"

namespace tavrok {

struct IdleState {};

struct ReadyState {
    JsonDocument manifest;  // the accepted manifest
    std::string html;       // the page rendered from it, as a text (WTF-8)
    std::string label;      // the file label of the opened path
    std::string path;       // the path it was opened from, so that it can be read again
};

struct ErrorState {
    std::string message;
};

using ViewState = std::variant<IdleState, ReadyState, ErrorState>;

}  // namespace tavrok
