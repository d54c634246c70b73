// tavrok-bench: every stage of the document pipeline and the peers, on the generated documents.
//
// Besides Google Benchmark's own flags it takes --shapes=TEXT, which keeps only the shapes whose
// name contains TEXT, so that a quick run need not generate the 32 MB document.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_documents.h"
#include "bench/peer_benchmarks.h"
#include "bench/stage_benchmarks.h"

namespace {

// A fresh folder holding each document as a file, removed when the run ends.
struct DocumentFolder {
    std::filesystem::path path;

    explicit DocumentFolder(const std::vector<tavrok::bench::BenchDocument>& docs) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrok-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) return;
        path = pattern;
        for (const auto& doc : docs) {
            std::ofstream file(path / (std::string(doc.info.name) + ".mvd"), std::ios::binary);
            file.write(doc.text.data(), static_cast<std::streamsize>(doc.text.size()));
        }
    }
    ~DocumentFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    DocumentFolder(const DocumentFolder&) = delete;
    DocumentFolder& operator=(const DocumentFolder&) = delete;
};

}  // namespace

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
    const DocumentFolder folder(docs);
    if (folder.path.empty()) {
        std::cerr << "tavrok-bench: no temporary folder for the documents\n";
        return 1;
    }
    tavrok::bench::register_stage_benchmarks(docs, folder.path);
    tavrok::bench::register_peer_benchmarks(docs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
