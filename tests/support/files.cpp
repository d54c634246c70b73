/*
 * Reads a whole file as raw bytes through stream iterators, and replaces a file's content by
 * writing through a temporary binary stream that truncates it.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

namespace tavrok::test {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace tavrok::test
