#include "render_command.h"

#include <variant>

#include "format/text_file.h"
#include "format/utf8.h"
#include "pipeline/process_document.h"
#include "replace_file.h"

namespace tavrok {

namespace {

// The viewer's message for a document that gives no page, then the details of the failure.
void report(std::FILE* err, const DocumentOutcome& outcome) {
    if (std::holds_alternative<NoManifest>(outcome)) {
        std::fprintf(err, "%s\n", NO_MANIFEST_MESSAGE.data());
    } else if (const auto* rejected = std::get_if<ManifestRejected>(&outcome)) {
        std::fprintf(err, "%s\n", issues_message(rejected->issues).c_str());
        for (const ManifestIssue& issue : rejected->issues) {
            if (issue.path.empty()) continue;
            std::fprintf(err, "%s: %s\n", issue.path.c_str(), issue.message.c_str());
        }
    } else if (const auto* failure = std::get_if<RenderFailure>(&outcome)) {
        std::fprintf(err, "%s\n", failure->description.c_str());
    }
}

constexpr const char* WRITE_FAILED_MESSAGE = "Çıktı yazılamadı.";

}  // namespace

int render_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
                std::FILE* err) {
    Expected<std::string, std::string> text = read_utf8_file(file);
    if (!text) {
        std::fprintf(err, "%s\n%s: %s\n", OPEN_FAILED_MESSAGE.data(), file.c_str(),
                     text.error().c_str());
        return 1;
    }
    DocumentOutcome outcome = process_document(std::move(*text));
    auto* rendered = std::get_if<RenderedDocument>(&outcome);
    if (rendered == nullptr) {
        report(err, outcome);
        return 1;
    }
    std::string& page = rendered->html;
    to_utf8_in_place(page);
    if (output) {
        if (auto failed = replace_file(*output, page)) {
            std::fprintf(err, "%s\n%s: %s\n", WRITE_FAILED_MESSAGE, output->c_str(),
                         failed->c_str());
            return 1;
        }
        return 0;
    }
    if (std::fwrite(page.data(), 1, page.size(), out) != page.size() || std::fflush(out) != 0) {
        std::fprintf(err, "%s\n", WRITE_FAILED_MESSAGE);
        return 1;
    }
    return 0;
}

}  // namespace tavrok
