// The peers that our parser is measured against, on the same manifest bytes in the same run.
#pragma once

#include <span>

#include "bench/bench_documents.h"

namespace tavrok::bench {

// Registers, per document, a DOM parse of its manifest by RapidJSON (default and full-precision
// number reading), simdjson and nlohmann-json. `docs` must outlive the benchmark run.
void register_peer_benchmarks(std::span<const BenchDocument> docs);

}  // namespace tavrok::bench
