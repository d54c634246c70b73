// What a page asks of the native dialogs, read from the call's JSON arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "format/json_value.h"

namespace tavrok {

struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot: "mvd"
};

// "dialog.open": {title?, filters?: [{name, extensions}], multiple?: false}.
// Only single selection is offered, so `multiple` true is a bad request.
struct FileDialogRequest {
    std::string title;
    std::vector<DialogFilter> filters;
};

// The file name patterns of a filter's extension: the extension written all in lower case and
// all in upper case, as the command line accepts document names ("mvd" gives "*.mvd" and
// "*.MVD"); one pattern when both are the same.
std::vector<std::string> extension_patterns(std::string_view extension);

// Texts come out as UTF-8, an unpaired surrogate as U+FFFD. A failure names the bad argument.
Expected<FileDialogRequest, std::string> read_file_dialog_request(const JsonValue& args);

}  // namespace tavrok
