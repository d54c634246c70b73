// Files as tests see them: whole, as bytes.
#pragma once

#include <filesystem>
#include <string>

namespace tavrok::test {

// The whole content of the file at `path`; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Replaces the file at `path` with exactly `bytes`.
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tavrok::test
