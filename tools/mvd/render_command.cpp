#include "render_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <variant>

#include "base/owned.h"
#include "format/text_file.h"
#include "format/utf8.h"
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

constexpr const char* WRITE_FAILED_MESSAGE = "Çıktı yazılamadı.";

// The page goes out in pieces as it is rendered, so that it is never held whole beside the
// document and its tree; a page that fails to render leaves no trace.

int render_to_file(std::string text, const std::string& output, std::FILE* err) {
    FileReplacement replacement(output);
    auto write = [&replacement](std::string& piece) {
        to_utf8_in_place(piece);
        replacement.write(piece);
        piece.clear();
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
    DocumentOutcome outcome =
        process_document(std::move(text), [](std::string& piece) { piece.clear(); });
    auto* rendered = std::get_if<RenderedDocument>(&outcome);
    if (rendered == nullptr) {
        report(err, outcome);
        return 1;
    }
    bool written = true;
    auto write = [&](std::string& piece) {
        to_utf8_in_place(piece);
        written = written && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
        piece.clear();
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

// Whether `output` is the file that `input` ("-": standard input) names, by any of its names:
// writing the page there would destroy the document.
bool same_file(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    const int read = input == "-" ? ::fstat(STDIN_FILENO, &in) : ::stat(input.c_str(), &in);
    return read == 0 && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// Whether the regular file at `output` holds exactly `text`, the input's bytes. The input itself
// can have a name that hides it: through a FUSE mount, as the document portal makes, the same file
// has another device and inode. Writing the page there would destroy the document; so a file that
// holds the document's bytes is never written over. Read piece by piece: the output is only read
// when its size is the input's, and then not held whole beside the input.
bool holds_input(const std::string& output, std::string_view text) {
    // Only a regular file of that size is opened: opening a FIFO or a device may act on it.
    struct stat info {};
    if (text.empty() || ::stat(output.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) != text.size()) {
        return false;
    }
    Expected<OpenedFile, std::string> file = open_text_file(output);
    if (!file || file->size != text.size()) return false;
    constexpr std::size_t PIECE_SIZE = 256 * 1024;
    const auto piece = std::make_unique_for_overwrite<char[]>(PIECE_SIZE);
    while (!text.empty()) {
        const ssize_t n = ::read(file->fd.get(), piece.get(), std::min(PIECE_SIZE, text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        const auto count = static_cast<std::size_t>(n);
        if (std::memcmp(piece.get(), text.data(), count) != 0) return false;
        text.remove_prefix(count);
    }
    return true;
}

int refuse_own_input(const std::string& output, std::FILE* err) {
    std::fprintf(err, "mvd: ÇIKTI girdinin kendisi, belge korunuyor: %s\n", output.c_str());
    return REFUSED_STATUS;
}

// Whether `output` leads to a device, a FIFO or a socket, which cannot be replaced by a file.
bool is_special_file(const std::string& output) {
    struct stat info {};
    return ::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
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
    if (output && same_file(file, *output)) return refuse_own_input(*output, err);
    Expected<std::string, std::string> text = read_input(file);
    if (!text) {
        std::fprintf(err, "%s\n%s: %s\n", OPEN_FAILED_MESSAGE.data(), file.c_str(),
                     text.error().c_str());
        return 1;
    }
    if (!output) return render_to_stream(std::move(*text), out, err);
    if (holds_input(*output, *text)) return refuse_own_input(*output, err);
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
