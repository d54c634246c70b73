// The web process's memory limit: half of what the machine, or the control group the program
// runs in, gives it.
#include "host/core/memory_limit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrok {
namespace {

constexpr std::uint64_t MIB = 1024 * 1024;

TEST(MemoryLimit, HalfOfTheMemoryInMebibytes) {
    struct Case {
        std::optional<std::uint64_t> memory;
        std::optional<std::uint32_t> limit;
    };
    const Case cases[] = {
        {24151 * MIB, 12075}, {8192 * MIB, 4096},
        {1536 * MIB, 768},    {MIB, 1},  // never 0, which WebKit would read as "no limit"
        {0, std::nullopt},    {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(web_memory_limit_mib(c.memory), c.limit) << c.memory.value_or(0);
    }
}

TEST(MemoryLimit, TheLimitFilesOfTheGroupAndTheGroupsAboveIt) {
    struct Case {
        const char* cgroup;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"0::/user.slice/app.scope\n",
         {"/cg/user.slice/app.scope/memory.max", "/cg/user.slice/memory.max"}},
        {"0::/\n", {}},
        {"12:pids:/a\n4:memory:/process_api/x\n3:cpu,cpuacct:/\n",
         {"/cg/memory/process_api/x/memory.limit_in_bytes",
          "/cg/memory/process_api/memory.limit_in_bytes"}},
        {"5:cpuset,memory:/b\n0::/c", {"/cg/memory/b/memory.limit_in_bytes", "/cg/c/memory.max"}},
        {"4:memory_extra:/b\n1:name=systemd:/s\nbroken line\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory_limit_files(c.cgroup, "/cg"), c.files) << c.cgroup;
    }
}

TEST(MemoryLimit, ParsesALimitAndReadsNoLimitAsNone) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> limit;
    };
    const Case cases[] = {
        {"1610612736\n", 1610612736},
        {"max\n", std::nullopt},
        {"9223372036854771712\n", std::nullopt},  // version 1's "no limit"
        {"0\n", std::nullopt},
        {"12k\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_memory_limit(c.text), c.limit) << c.text;
}

TEST(MemoryLimit, ReadsTheOutOfMemoryKillsOfAGroupsEvents) {
    struct Case {
        const char* events;
        std::optional<std::uint64_t> kills;
    };
    // The lines a version 2 group's memory.events holds, as the kernel writes them.
    const Case cases[] = {
        {"low 0\nhigh 0\nmax 12\noom 3\noom_kill 2\noom_group_kill 0\n", 2},
        {"low 0\nhigh 0\nmax 0\noom 0\noom_kill 0\n", 0},
        {"oom_kill_disable 0\nunder_oom 0\noom_kill 5\n", 5},  // version 1's memory.oom_control
        {"oom_group_kill 4\n", std::nullopt},
        {"oom_kill x\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_oom_kills(c.events), c.kills) << c.events;
}

TEST(MemoryLimit, TheProgramsMemoryIsAtMostThePhysicalMemory) {
    const auto memory = program_memory_bytes();
    ASSERT_TRUE(memory.has_value());
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    EXPECT_LE(*memory, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size));
    EXPECT_GT(*memory, 0u);
}

}  // namespace
}  // namespace tavrok
