/*
 * Works out how much memory the web process may use and reads the control groups' memory state.
 * program_memory_bytes takes the physical memory from sysconf, then reads /proc/self/cgroup, maps
 * its lines to limit files through memory_limit_files, and keeps the smallest limit that
 * parse_memory_limit accepts. web_memory_limit_mib halves that amount into MiB, and
 * largest_page_bytes divides the MiB limit by sixteen. program_oom_kills walks the same file list
 * but reads only the nearest group's event file. Each reader gives none instead of failing when a
 * file or number is missing.
 */
#include "host/core/memory_limit.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>

namespace tavrok {

namespace {

// Version 1 writes "no limit" as the largest page-aligned 63-bit number; anything from 2^62 up
// is taken as none.
constexpr std::uint64_t NO_LIMIT_FROM = std::uint64_t{1} << 62;

// Reads at most the first 4096 bytes and shrinks the buffer to what was read; an empty file gives
// an empty text, not none.
std::optional<std::string> read_small_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(4096, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

std::optional<std::uint64_t> physical_memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot answer, so a non-positive value means the size is unknown.
    if (pages <= 0 || page_size <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// The group's path and each path above it, nearest first, without the root itself.
std::vector<std::string> paths_up(std::string_view group, std::string_view under,
                                  std::string_view file) {
    std::vector<std::string> files;
    // Trims one path component per step: "/a/b" gives under/a/b/file, then under/a/file, then
    // stops at the root; "/" alone gives nothing.
    while (!group.empty() && group != "/") {
        files.push_back(std::string(under) + std::string(group) + "/" + std::string(file));
        group = group.substr(0, group.rfind('/'));
    }
    return files;
}

// Matches whole comma-separated names, so "memory" is found in "cpu,memory" but not in "memoryx".
bool names_memory(std::string_view controllers) {
    while (!controllers.empty()) {
        const auto comma = controllers.find(',');
        if (controllers.substr(0, comma) == "memory") return true;
        if (comma == std::string_view::npos) break;
        controllers.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::optional<std::uint32_t> web_memory_limit_mib(std::optional<std::uint64_t> memory_bytes) {
    if (!memory_bytes || *memory_bytes == 0) return std::nullopt;
    // Example: 16 GiB gives 8192 MiB. Anything under 2 MiB halves to 0 and is raised to 1, and a
    // huge value is capped at the 32-bit maximum.
    const std::uint64_t mib = *memory_bytes / 2 / (1024 * 1024);
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(mib, 1, std::numeric_limits<std::uint32_t>::max()));
}

std::size_t largest_page_bytes(std::optional<std::uint32_t> limit_mib) {
    constexpr std::uint64_t PAGE_EXPANSION = 16;
    if (!limit_mib) return std::numeric_limits<std::size_t>::max();
    // Example: a limit of 8192 MiB gives 8192 × 1048576 / 16 = 536870912 bytes, which is 512 MiB;
    // the product is formed in 64 bits before dividing.
    return static_cast<std::size_t>(std::uint64_t{*limit_mib} * 1024 * 1024 / PAGE_EXPANSION);
}

std::vector<std::string> memory_limit_files(std::string_view cgroup_text, std::string_view root) {
    const std::string base(root);
    std::vector<std::string> files;
    while (!cgroup_text.empty()) {
        const auto end = cgroup_text.find('\n');
        const std::string_view line = cgroup_text.substr(0, end);
        // The last line may lack a newline; then the whole rest is consumed, which ends the loop.
        cgroup_text.remove_prefix(end == std::string_view::npos ? cgroup_text.size() : end + 1);
        // "hierarchy:controllers:path"
        const auto first = line.find(':');
        const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        // A line without two colons, or whose group path does not start with "/", is skipped.
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view group = line.substr(second + 1);
        if (!group.starts_with('/')) continue;
        std::vector<std::string> found;
        // Version 2 has hierarchy "0" and an empty controller list, with its files directly under
        // root, while a version 1 line naming memory uses root's memory folder. Example:
        // "0::/user.slice/app" gives root/user.slice/app/memory.max, then
        // root/user.slice/memory.max.
        if (line.substr(0, first) == "0" && controllers.empty()) {
            found = paths_up(group, base, "memory.max");
        } else if (names_memory(controllers)) {
            found = paths_up(group, base + "/memory", "memory.limit_in_bytes");
        }
        // When several lines match, their files are appended in the order the lines appear.
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::optional<std::uint64_t> parse_memory_limit(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole remaining text must be digits: "12M" or "-1" give none.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Zero, and any value at or above 2^62 (4611686018427387904), count as no limit.
    if (value == 0 || value >= NO_LIMIT_FROM) return std::nullopt;
    return value;
}

// Uses the first line that begins with "oom_kill ", and a bad number there gives none without
// searching further; "oom_kill_disable 0" does not match because the key includes the space.
std::optional<std::uint64_t> parse_oom_kills(std::string_view events) {
    constexpr std::string_view KEY = "oom_kill ";
    while (!events.empty()) {
        const auto end = events.find('\n');
        const std::string_view line = events.substr(0, end);
        events.remove_prefix(end == std::string_view::npos ? events.size() : end + 1);
        if (!line.starts_with(KEY)) continue;
        const std::string_view number = line.substr(KEY.size());
        std::uint64_t value = 0;
        const auto [last, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || error != std::errc{} || last != number.data() + number.size()) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> program_oom_kills() {
    const auto groups = read_small_file("/proc/self/cgroup");
    if (!groups) return std::nullopt;
    // Version 1 counts them in the memory hierarchy's memory.oom_control, version 2 in
    // memory.events; both as an "oom_kill" line.
    for (const std::string& limit_file : memory_limit_files(*groups, "/sys/fs/cgroup")) {
        // Only the first file is used, since the loop body returns on its first pass; the file's
        // folder and its version decide which events file is read.
        const auto folder = limit_file.substr(0, limit_file.rfind('/'));
        const bool version_1 = limit_file.ends_with("/memory.limit_in_bytes");
        const auto events =
            read_small_file(folder + (version_1 ? "/memory.oom_control" : "/memory.events"));
        // The nearest group is the program's own.
        return events ? parse_oom_kills(*events) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> program_memory_bytes() {
    // Starts from physical memory and lowers it to any smaller group limit; when the cgroup file
    // cannot be read, the physical size stands.
    std::optional<std::uint64_t> smallest = physical_memory_bytes();
    const auto groups = read_small_file("/proc/self/cgroup");
    if (!groups) return smallest;
    for (const std::string& path : memory_limit_files(*groups, "/sys/fs/cgroup")) {
        const auto text = read_small_file(path);
        const auto limit = text ? parse_memory_limit(*text) : std::nullopt;
        // Unreadable files and "max" limits are skipped, and a limit also replaces an unknown
        // physical size. Example: 32 GiB of RAM under a 4 GiB memory.max gives 4 GiB.
        if (limit && (!smallest || *limit < *smallest)) smallest = limit;
    }
    return smallest;
}

}  // namespace tavrok
