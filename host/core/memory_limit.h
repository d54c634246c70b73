// How much memory the web process may take before it is ended: enough for any document a reader
// can use, little enough that the desktop never has to swap for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrok {

// The limit in MiB for a machine that gives this program `memory_bytes`: half of it, so that the
// desktop and the other programs keep the rest. None when the memory is not known.
std::optional<std::uint32_t> web_memory_limit_mib(std::optional<std::uint64_t> memory_bytes);

// The largest page, in bytes, that a web process limited to `limit_mib` can show: the engine
// takes about sixteen times a page's size to hold, lay out and draw it (an 800 MB page of escaped
// characters took it to 12.5 GB), so a bigger page would only bring it to its limit. No bound when
// the limit is not known.
std::size_t largest_page_bytes(std::optional<std::uint32_t> limit_mib);

// The memory this program may use: the machine's physical memory, or the limit of its control
// group (or of a group above it) where that is smaller. None when neither can be read.
std::optional<std::uint64_t> program_memory_bytes();

// The files that hold the memory limits of the control group a /proc/<pid>/cgroup text names and
// of each group above it, nearest first (version 2: memory.max; version 1: memory.limit_in_bytes
// of the memory hierarchy), under `root`, where the control groups are mounted.
std::vector<std::string> memory_limit_files(std::string_view cgroup_text, std::string_view root);

// The "oom_kill" count of a control group's memory.events text (version 2); none without one.
std::optional<std::uint64_t> parse_oom_kills(std::string_view events);

// How many processes of this program's control group an out-of-memory killer has ended so far:
// the kernel may end the web process before the engine's own limit is checked. None where the
// count cannot be read.
std::optional<std::uint64_t> program_oom_kills();

// The limit one of those files holds; none for "max", a limit no machine has, or bad text.
std::optional<std::uint64_t> parse_memory_limit(std::string_view text);

}  // namespace tavrok
