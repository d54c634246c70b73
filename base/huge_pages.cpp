/*
 * Rounds the buffer's reserved span inward to 2 MiB boundaries and hands that range to madvise as
 * a huge-page hint.
 */
#include "base/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tavrok {

namespace {

constexpr std::uintptr_t HUGE_PAGE_SIZE = std::uintptr_t{2} << 20;

}  // namespace

void prefer_huge_pages(std::string& buffer) {
    // Only whole huge pages inside the buffer qualify.
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + HUGE_PAGE_SIZE - 1) & ~(HUGE_PAGE_SIZE - 1);
    // Example: data at 4 KiB with 5 MiB capacity gives first = 2 MiB, last = 4 MiB, so one huge
    // page is advised.
    const std::uintptr_t last = (begin + buffer.capacity()) & ~(HUGE_PAGE_SIZE - 1);
    if (last <= first) return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace tavrok
