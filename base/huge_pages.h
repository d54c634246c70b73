// Large buffers backed by huge pages where the system gives them on request.
#pragma once

#include <string>

namespace tavrok {

// Asks the system to back the reserved but untouched capacity of `buffer` with huge pages, so
// that filling a buffer of many megabytes costs one page fault per 2 MiB instead of per 4 KiB.
// Only a hint: where the system offers no such pages, nothing changes.
void prefer_huge_pages(std::string& buffer);

}  // namespace tavrok
