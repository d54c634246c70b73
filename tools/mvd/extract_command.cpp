/*
 * Takes out the manifest text a document carries and writes it, exactly or indented, followed by a
 * line feed. The output is refused first by identity, before reading, then by content. A document
 * without a manifest gets its finding on `err` and status 1.
 */
#include "extract_command.h"

#include "check_command.h"
#include "format/indent_json.h"
#include "output_target.h"
#include "pipeline/document_findings.h"
#include "read_input.h"

namespace tavrok {

int extract_file(const std::string& file, const std::optional<std::string>& output, bool pretty,
                 std::FILE* out, std::FILE* err) {
    if (const auto refused = refuse_own_input(file, output, err)) return *refused;
    Expected<std::string, int> content = read_input_bytes(file, err);
    if (!content) return content.error();
    if (output) {
        if (const auto refused = refuse_input_bytes(*content, *output, err)) return *refused;
    }
    const Expected<std::string_view, Finding> text = carried_manifest_text(*content);
    if (!text) {
        std::fputs(finding_line(file, text.error()).c_str(), err);
        return 1;
    }
    std::string json = pretty ? indent_json(*text) : std::string(*text);
    json += '\n';
    return write_output(json, output, out, err);
}

}  // namespace tavrok
