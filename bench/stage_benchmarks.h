// Each stage of the document pipeline on its own, and the whole pipeline, in bytes of document
// per second.
#pragma once

#include <filesystem>
#include <span>

#include "bench/bench_documents.h"

namespace tavrok::bench {

// Registers the stages for every document. `folder` holds each document as "<shape>.mvd" for
// the file-reading stage. `docs` must outlive the benchmark run.
void register_stage_benchmarks(std::span<const BenchDocument> docs,
                               const std::filesystem::path& folder);

}  // namespace tavrok::bench
