#include "check_command.h"

#include <variant>

#include "format/text_file.h"
#include "pipeline/process_document.h"

namespace tavrok {

namespace {

void print_line(std::FILE* out, const std::string& file, const std::string& text) {
    std::fprintf(out, "%s: %s\n", file.c_str(), text.c_str());
}

// The findings of one file, each as the text after "FILE: "; none when it is fine.
std::vector<std::string> findings_of(const std::string& file) {
    Expected<std::string, std::string> text = read_utf8_file(file);
    if (!text) return {std::string(OPEN_FAILED_MESSAGE) + " (" + text.error() + ")"};
    // Only whether the page renders matters, not the page itself.
    const DocumentOutcome outcome =
        process_document(std::move(*text), [](std::string& page) { page.clear(); });
    if (std::holds_alternative<NoManifest>(outcome)) return {std::string(NO_MANIFEST_MESSAGE)};
    if (const auto* failure = std::get_if<RenderFailure>(&outcome)) return {failure->description};
    std::vector<std::string> findings;
    if (const auto* rejected = std::get_if<ManifestRejected>(&outcome)) {
        for (const ManifestIssue& issue : rejected->issues) {
            findings.push_back(issue.path.empty() ? issue.message
                                                  : issue.path + ": " + issue.message);
        }
    }
    return findings;
}

}  // namespace

int check_files(const std::vector<std::string>& files, std::FILE* out) {
    int status = 0;
    for (const std::string& file : files) {
        const std::vector<std::string> findings = findings_of(file);
        if (findings.empty()) print_line(out, file, "ok");
        for (const std::string& finding : findings) print_line(out, file, finding);
        if (!findings.empty()) status = 1;
    }
    return status;
}

}  // namespace tavrok
