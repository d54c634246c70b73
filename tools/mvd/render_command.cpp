#include "render_command.h"

#include <sys/stat.h>
#include <unistd.h>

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

// Whether `output` is the file that `input` ("-": standard input) names, by any of its names:
// writing the page there would destroy the document.
bool same_file(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    const int read = input == "-" ? ::fstat(STDIN_FILENO, &in) : ::stat(input.c_str(), &in);
    return read == 0 && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

Expected<std::string, std::string> read_input(const std::string& file) {
    if (file != "-") return read_utf8_file(file);
    Expected<std::string, std::string> content = read_to_end(STDIN_FILENO);
    if (content && !is_valid_utf8(*content)) return unexpected(std::string(INVALID_UTF8_REASON));
    return content;
}

}  // namespace

int render_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
                std::FILE* err) {
    if (output && same_file(file, *output)) {
        std::fprintf(err, "mvd: ÇIKTI girdinin kendisi, belge korunuyor: %s\n", output->c_str());
        return REFUSED_STATUS;
    }
    Expected<std::string, std::string> text = read_input(file);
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
        if (const Expected<void, std::string> written = replace_file(*output, page); !written) {
            std::fprintf(err, "%s\n%s: %s\n", WRITE_FAILED_MESSAGE, output->c_str(),
                         written.error().c_str());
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
