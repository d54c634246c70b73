// The document pipeline: the text of a document file in, its page or the reason it has none out.
// Extraction, validation and rendering in that order; the viewer, `mvd`, the benchmarks and the
// fuzz targets all read documents through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "format/extract_manifest.h"
#include "format/json_value.h"
#include "format/validate_manifest.h"
#include "render/render_block.h"
#include "render/render_failure.h"

namespace tavrok {

// The error messages of an open, apart from the issues' own and the RenderFailure's.
inline constexpr std::string_view NO_MANIFEST_MESSAGE = "Geçerli MVD manifest bulunamadı.";
inline constexpr std::string_view OPEN_FAILED_MESSAGE = "Dosya açılamadı.";
// Joins the messages of a rejected manifest into one line.
inline constexpr std::string_view ISSUE_SEPARATOR = " \xC2\xB7 ";

// The text holds no manifest, and `failure` says which step found none; or it holds one that is
// not present (null, false, 0, the empty text), and there is no failure.
struct NoManifest {
    std::optional<ExtractionFailure> failure;
};

struct ManifestRejected {
    std::vector<ManifestIssue> issues;  // never empty
};

struct RenderedDocument {
    JsonDocument manifest;  // the accepted manifest
    std::string html;       // its page (WTF-8)
};

// Where the pipeline for one document text ended, with the detail of each ending.
using DocumentOutcome = std::variant<NoManifest, ManifestRejected, RenderFailure, RenderedDocument>;

DocumentOutcome process_document(std::string text);
// The same, with the page handed to `drain` in pieces as it is rendered (see
// render_document_into): a rendered outcome's html then holds only the page's end.
DocumentOutcome process_document(std::string text, const PageDrain& drain);

// The same for the text of a manifest alone, as a manifest file holds it (see
// parse_manifest_text): what a document carrying that text would come to.
DocumentOutcome process_manifest(std::string text, const PageDrain& drain);

// The issues' messages in their order, joined with ISSUE_SEPARATOR; the paths are not shown.
std::string issues_message(const std::vector<ManifestIssue>& issues);

}  // namespace tavrok
