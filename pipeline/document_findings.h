// What `mvd check` says about one document text: every reason the viewer would not show it, each
// at its place in the text, so that an author can go there and fix it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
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

// The same for a manifest file's content: its JSON text alone, read as a document would carry it
// (see parse_manifest_text), with each finding placed in the file.
std::vector<Finding> manifest_findings(std::string content);

// The manifest text that a document carries, exactly the text the viewer parses (a view into
// `content`), or, for a document without a manifest, the one finding that document_findings
// gives for it.
Expected<std::string_view, Finding> carried_manifest_text(std::string_view content);

}  // namespace tavrok
