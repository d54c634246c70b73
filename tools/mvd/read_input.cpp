/*
 * Reads a command's whole input, from standard input for "-" or from the named file, under the
 * MAX_UNSIZED_DOCUMENT limit, and reports any failure itself.
 */
#include "read_input.h"

#include <unistd.h>

#include "base/read_file.h"
#include "format/text_file.h"
#include "pipeline/process_document.h"

namespace tavrok {

Expected<std::string, int> read_input_bytes(const std::string& file, std::FILE* err) {
    Expected<std::string, std::string> content =
        file == "-" ? read_to_end(STDIN_FILENO, MAX_UNSIZED_DOCUMENT)
                    : read_whole_file(file, MAX_UNSIZED_DOCUMENT);
    if (!content) {
        std::fprintf(err, "%s\n%s: %s\n", OPEN_FAILED_MESSAGE.data(), file.c_str(),
                     content.error().c_str());
        // The failure is already reported, so callers just return this 1 as their status.
        return unexpected(1);
    }
    return std::move(content).value();
}

}  // namespace tavrok
