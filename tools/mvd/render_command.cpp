#include "render_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "base/owned.h"
#include "format/text_file.h"
#include "format/utf8.h"
#include "output_target.h"
#include "pipeline/process_document.h"
#include "render/render_document.h"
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

// The page goes out in pieces as it is rendered, so that it is never held whole beside the
// document and its tree; a page that fails to render leaves no trace.

int render_to_file(std::string text, const std::string& output, std::FILE* err) {
    FileReplacement replacement(output);
    auto write = [&replacement](std::span<char> piece) {
        to_utf8_in_place(piece);
        replacement.write(std::string_view(piece.data(), piece.size()));
    };
    DocumentOutcome outcome = process_document(std::move(text), write);
    auto* rendered = std::get_if<RenderedDocument>(&outcome);
    if (rendered == nullptr) {
        report(err, outcome);
        return 1;
    }
    write(rendered->html);
    if (const Expected<void, std::string> done = replacement.commit(); !done) {
        std::fprintf(err, "%s\n%s: %s\n", WRITE_FAILED_MESSAGE, output.c_str(),
                     done.error().c_str());
        return 1;
    }
    return 0;
}

int render_to_stream(std::string text, std::FILE* out, std::FILE* err) {
    // Nothing written to a stream can be taken back, so the document is first rendered without
    // writing anything, to learn whether it renders at all.
    DocumentOutcome outcome = process_document(std::move(text), [](std::span<char>) {});
    auto* rendered = std::get_if<RenderedDocument>(&outcome);
    if (rendered == nullptr) {
        report(err, outcome);
        return 1;
    }
    bool written = true;
    auto write = [&](std::span<char> piece) {
        to_utf8_in_place(piece);
        written = written && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    };
    std::string page;
    const bool rendered_again =
        render_document_into(page, rendered->manifest.root(), write).has_value();
    write(page);
    if (!rendered_again || !written || std::fflush(out) != 0) {
        std::fprintf(err, "%s\n", WRITE_FAILED_MESSAGE);
        return 1;
    }
    return 0;
}

Expected<std::string, std::string> read_input(const std::string& file) {
    if (file != "-") return read_utf8_file(file);
    Expected<std::string, std::string> content = read_to_end(STDIN_FILENO, MAX_UNSIZED_DOCUMENT);
    if (content && !is_valid_utf8(*content)) return unexpected(std::string(INVALID_UTF8_REASON));
    return content;
}

using OwnedFile = Owned<std::FILE, std::fclose>;

}  // namespace

int render_file(const std::string& file, const std::optional<std::string>& output, std::FILE* out,
                std::FILE* err) {
    if (const auto refused = refuse_own_input(file, output, err)) return *refused;
    Expected<std::string, std::string> text = read_input(file);
    if (!text) {
        std::fprintf(err, "%s\n%s: %s\n", OPEN_FAILED_MESSAGE.data(), file.c_str(),
                     text.error().c_str());
        return 1;
    }
    if (!output) return render_to_stream(std::move(*text), out, err);
    if (const auto refused = refuse_input_bytes(*text, *output, err)) return *refused;
    if (!is_special_file(*output)) return render_to_file(std::move(*text), *output, err);
    // A device or a FIFO is written as a stream: opened where it is, never replaced.
    const OwnedFile device{std::fopen(output->c_str(), "w")};
    if (!device) {
        std::fprintf(err, "%s\n%s: %s\n", WRITE_FAILED_MESSAGE, output->c_str(),
                     std::strerror(errno));
        return 1;
    }
    return render_to_stream(std::move(*text), device.get(), err);
}

}  // namespace tavrok
