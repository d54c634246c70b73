#include "pack_command.h"

#include <span>
#include <variant>

#include "check_command.h"
#include "format/json_value.h"
#include "format/utf8.h"
#include "output_target.h"
#include "pipeline/document_findings.h"
#include "pipeline/pack_document.h"
#include "pipeline/process_document.h"
#include "read_input.h"

namespace tavrok {

namespace {

// Says why the manifest in `content` is refused: its findings, placed in the file.
int refuse(const std::string& file, std::string content, std::FILE* err) {
    for (const Finding& finding : manifest_findings(std::move(content))) {
        std::fputs(finding_line(file, finding).c_str(), err);
    }
    return 1;
}

}  // namespace

int pack_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
              std::FILE* err) {
    if (const auto refused = refuse_own_input(file, output, err)) return *refused;
    Expected<std::string, int> content = read_input_bytes(file, err);
    if (!content) return content.error();
    if (output) {
        if (const auto refused = refuse_input_bytes(*content, *output, err)) return *refused;
    }
    if (!is_valid_utf8(*content)) return refuse(file, std::move(*content), err);
    // Checked exactly as a document carrying the text would be: rendered, the page dropped. Only
    // a refusal is read again, to place its findings.
    const DocumentOutcome outcome = process_manifest(*content, [](std::span<char>) {});
    const auto* accepted = std::get_if<RenderedDocument>(&outcome);
    if (accepted == nullptr) return refuse(file, std::move(*content), err);
    return write_output(pack_document(trim_whitespace(*content), accepted->manifest.root()), output,
                        out, err);
}

}  // namespace tavrok
