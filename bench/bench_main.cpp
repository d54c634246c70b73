// tavrok-bench: every stage of the document pipeline and the peers, on the generated documents.
//
// Besides Google Benchmark's own flags it takes --shapes=TEXT, which keeps only the shapes whose
// name contains TEXT, so that a quick run need not generate the 32 MB document.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "bench/bench_documents.h"
#include "bench/peer_benchmarks.h"

int main(int argc, char** argv) {
    std::string_view filter;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--shapes=")) {
            filter = arg.substr(9);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    const std::vector<tavrok::bench::BenchDocument> docs =
        tavrok::bench::make_bench_documents(filter);
    tavrok::bench::register_peer_benchmarks(docs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
