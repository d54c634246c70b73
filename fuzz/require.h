// A property that must hold for every input: when it does not, the fuzzer records the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tavrok {

inline void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace tavrok
