/*
 * Checks many documents at once and reports their findings in one of three formats. file_findings
 * reads one file and gathers its findings. CheckRun runs it for every file on worker threads, and
 * check_files takes each file's results back in argument order, so the report never depends on
 * which worker finishes first. Text lines are written as each file is taken, while JSON and SARIF
 * entries are kept until all files are done and then written as one document.
 */
#include "check_command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "format/document_name.h"
#include "format/json_write.h"
#include "format/text_file.h"
#include "pipeline/document_findings.h"
#include "pipeline/process_document.h"
#include "tavrok_version.h"

namespace tavrok {

namespace {

constexpr std::string_view STANDARD_INPUT = "-";

std::vector<Finding> file_findings(const std::string& file) {
    const bool standard_input = file == STANDARD_INPUT;
    // Both sources are read under the same MAX_UNSIZED_DOCUMENT limit.
    Expected<std::string, std::string> content =
        standard_input ? read_to_end(STDIN_FILENO, MAX_UNSIZED_DOCUMENT)
                       : read_whole_file(file, MAX_UNSIZED_DOCUMENT);
    // A file that cannot be read gives exactly one error finding, with no position or path, and is
    // not checked further; that error makes the exit status 1.
    if (!content) {
        return {{.severity = Severity::error,
                 .position = std::nullopt,
                 .path = "",
                 .message = std::string(OPEN_FAILED_MESSAGE) + " (" + content.error() + ")"}};
    }
    std::vector<Finding> findings;
    // The name warning comes first and is only a warning: the file is still checked, and with no
    // errors it is still reported ok. Standard input has no name, so it never gets this warning.
    if (!standard_input && !is_document_name(file)) {
        findings.push_back({.severity = Severity::warning,
                            .position = std::nullopt,
                            .path = "",
                            .message = "Adı .mvd ya da .MVD ile bitmiyor; Tavrok bu dosyayı "
                                       "açmaz."});
    }
    for (Finding& finding : document_findings(std::move(*content))) {
        findings.push_back(std::move(finding));
    }
    return findings;
}

// Only errors count toward the exit status, so a file with warnings alone passes.
bool has_error(const std::vector<Finding>& findings) {
    return std::ranges::any_of(findings,
                               [](const Finding& f) { return f.severity == Severity::error; });
}

// The findings of every file, worked out on every core and handed out in argument order: each
// file is taken by the next free worker, and a file's findings wait until all before it are out.
class CheckRun {
  public:
    // `files` is kept by reference, so the vector must outlive the run; check_files passes its own
    // argument, which does.
    explicit CheckRun(const std::vector<std::string>& files)
        : files_(files), results_(files.size()), done_(files.size(), false) {
        // hardware_concurrency may give 0, hence the floor of one. With 8 cores and 3 files, 3
        // workers start, so no thread is started without a file to take.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t workers = std::min<std::size_t>(cores, files.size());
        for (std::size_t w = 0; w < workers; ++w) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // fewer workers; the caller's thread works when none could start
            }
        }
        // If no thread could start, every file is checked here before the constructor returns. If
        // at least one started, those workers take every file between them, since each keeps
        // claiming indices until none are left.
        if (workers_.empty()) work();
    }

    // The findings of file `index`, once they are complete.
    std::vector<Finding> take(std::size_t index) {
        std::unique_lock lock(mutex_);
        // Waits under the mutex until the worker that claimed `index` has stored its findings;
        // notify_all wakes every waiter, and each one rechecks its own flag.
        ready_.wait(lock, [&] { return done_[index]; });
        // The findings are moved out, so each index is taken once; check_files takes each exactly
        // once, in order.
        return std::move(results_[index]);
    }

  private:
    void work() {
        // The atomic increment hands each index to exactly one worker without the lock, and a
        // worker stops once its index passes the end. Checking runs outside the lock, so workers
        // only contend when storing results.
        for (std::size_t index = next_++; index < files_.size(); index = next_++) {
            std::vector<Finding> findings = file_findings(files_[index]);
            {
                std::lock_guard lock(mutex_);
                results_[index] = std::move(findings);
                // done_ is a vector<bool>, whose flags share storage, so it is only touched under
                // the mutex.
                done_[index] = true;
            }
            ready_.notify_all();
        }
    }

    const std::vector<std::string>& files_;
    std::vector<std::vector<Finding>> results_;
    std::vector<bool> done_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::jthread> workers_;  // last, so that workers stop before the rest goes
};

std::string text_line(const std::string& file, const Finding& f) {
    std::string line = file;
    if (f.position) {
        line += ':' + std::to_string(f.position->line) + ':' + std::to_string(f.position->column);
    }
    line += ": ";
    if (f.severity == Severity::warning) line += "uyarı: ";
    if (!f.path.empty()) line += f.path + ": ";
    line += f.message;
    line += '\n';
    return line;
}

std::string_view severity_name(Severity severity) {
    return severity == Severity::warning ? "warning" : "error";
}

// One JSON object per finding. Line and column are null when the finding has no position, and path
// is always present, as an empty string when the finding has none.
std::string json_finding(const std::string& file, const Finding& f) {
    std::string out = "{\"file\":" + json_string(file);
    out += ",\"line\":" + (f.position ? std::to_string(f.position->line) : "null");
    out += ",\"column\":" + (f.position ? std::to_string(f.position->column) : "null");
    out += ",\"path\":" + json_string(f.path);
    out += ",\"message\":" + json_string(f.message);
    out += ",\"severity\":" + json_string(severity_name(f.severity)) + "}";
    return out;
}

// The finding's path has no field of its own here, so it is put before the message text; the
// region is added only when the finding has a position.
std::string sarif_result(const std::string& file, const Finding& f) {
    std::string out = "{\"level\":" + json_string(severity_name(f.severity));
    out += ",\"message\":{\"text\":" +
           json_string(f.path.empty() ? f.message : f.path + ": " + f.message) + "}";
    out += ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":" +
           json_string(file) + "}";
    if (f.position) {
        out += ",\"region\":{\"startLine\":" + std::to_string(f.position->line) +
               ",\"startColumn\":" + std::to_string(f.position->column) + "}";
    }
    out += "}}]}";
    return out;
}

// True only if the stream accepted every byte; flushing and the stream's error state are left to
// the caller.
bool write(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

int check_files(const std::vector<std::string>& files, ReportFormat format, std::FILE* out) {
    // The workers start here, so later files are being checked while earlier results are written.
    CheckRun run(files);
    int status = 0;
    std::vector<std::string> entries;  // JSON and SARIF: one per finding, written at the end
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string& file = files[index];
        const std::vector<Finding> findings = run.take(index);
        // A single file with an error makes the status 1 for the whole run.
        if (has_error(findings)) status = 1;
        for (const Finding& f : findings) {
            switch (format) {
                case ReportFormat::text:
                    write(out, text_line(file, f));
                    break;
                case ReportFormat::json:
                    entries.push_back(json_finding(file, f));
                    break;
                case ReportFormat::sarif:
                    entries.push_back(sarif_result(file, f));
                    break;
            }
        }
        // In text, a file with no errors also gets an ok line, after any warnings; in JSON and
        // SARIF a clean file simply adds no entries.
        if (format == ReportFormat::text && !has_error(findings)) write(out, file + ": ok\n");
    }
    // Text is already written. The other formats wrap the collected entries in one document; with
    // no findings, JSON gives {"findings":[]}.
    if (format == ReportFormat::text) return status;
    std::string document =
        format == ReportFormat::json
            ? "{\"findings\":["
            : "{\"version\":\"2.1.0\",\"$schema\":"
              "\"https://json.schemastore.org/sarif-2.1.0.json\",\"runs\":[{"
              "\"tool\":{\"driver\":{\"name\":\"mvd\",\"version\":\"" TAVROK_VERSION
              "\"}},\"columnKind\":\"unicodeCodePoints\",\"results\":[";
    // Entries are joined with commas, none before the first.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k != 0) document += ',';
        document += entries[k];
    }
    document += format == ReportFormat::json ? "]}\n" : "]}]}\n";
    // The result of this write is not checked here: check_command flushes the stream and reads its
    // error flag to decide the status.
    write(out, document);
    return status;
}

}  // namespace tavrok
