// What `mvd check` says about one document text: every reason the viewer would not show it, each
// at its place in the text, so that an author can go there and fix it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "format/text_position.h"

namespace tavrok {

enum class Severity { error, warning };

struct Finding {
    Severity severity = Severity::error;
    std::optional<TextPosition> position;  // none for the file as a whole
    std::string path;                      // the manifest member it is about, or ""
    std::string message;                   // Turkish, one line
};

// The findings for a document file's content (any bytes), in the order the viewer meets them;
// none when the viewer shows the document.
std::vector<Finding> document_findings(std::string content);

}  // namespace tavrok
