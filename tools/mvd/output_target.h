// Where a command's output goes, and the rules that keep it from destroying anything.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tavrok {

inline constexpr int REFUSED_STATUS = 2;
inline constexpr const char* WRITE_FAILED_MESSAGE = "Çıktı yazılamadı.";

// Whether `output` is the file that `input` ("-": standard input) names, by any of its names:
// writing there would destroy the input.
bool same_file(const std::string& input, const std::string& output);

// Whether `output` leads to a device, a FIFO or a socket, which cannot be replaced by a file.
bool is_special_file(const std::string& output);

// Refuses, on `err` and with REFUSED_STATUS, an `output` that is `input` itself; none otherwise.
std::optional<int> refuse_own_input(const std::string& input,
                                    const std::optional<std::string>& output, std::FILE* err);

// Refuses, as refuse_own_input does, an existing regular file `output` that holds exactly
// `input_text`, the input's bytes: under a name that hides it (through a FUSE mount, as the
// document portal makes, the same file has another device and inode), the input is not known by
// its inode. Checked once the input is read; none otherwise.
std::optional<int> refuse_input_bytes(std::string_view input_text, const std::string& output,
                                      std::FILE* err);

// Writes `content`, complete, to `out` when there is no `output`; else to `output`: a device or a
// FIFO as it is, anything else replaced whole (see FileReplacement), so that a failure leaves
// what was there. Gives the exit status, 0 or 1, and says on `err` what failed.
int write_output(std::string_view content, const std::optional<std::string>& output, std::FILE* out,
                 std::FILE* err);

}  // namespace tavrok
