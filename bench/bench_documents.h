// The generated documents that every benchmark of one run measures, made once before timing.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/generate_documents.h"

namespace tavrok::bench {

struct BenchDocument {
    ShapeInfo info;
    std::string text;  // the whole document file
    // The manifest's JSON text inside `text`, trimmed of the whitespace around it.
    std::size_t manifest_begin = 0;
    std::size_t manifest_end = 0;

    std::string_view manifest() const {
        return std::string_view(text).substr(manifest_begin, manifest_end - manifest_begin);
    }
};

// The settings every benchmark of the run shares.
inline benchmark::internal::Benchmark* measure(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond);
}

// Every shape whose name contains `filter` (all of them for the empty text).
std::vector<BenchDocument> make_bench_documents(std::string_view filter);

}  // namespace tavrok::bench
