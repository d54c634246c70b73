/*
 * Times a DOM parse of each benchmark document's manifest by RapidJSON, simdjson and
 * nlohmann-json, under names of the form library/shape, so that each lines up with the stage
 * benchmarks of the same shape. Each benchmark function takes a pointer to its document and parses
 * the same manifest bytes every round. It ends the run at the first rejection, then reports
 * throughput against the whole document's size.
 */
#include "bench/peer_benchmarks.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <string>

namespace tavrok::bench {

namespace {

// Every benchmark counts the bytes of the whole document, as the stage benchmarks do, so that
// all rates of one shape share one denominator.
void count_bytes(benchmark::State& state, const BenchDocument& doc) {
    // With 1,000 iterations of a 2,048-byte document this reports 2,048,000 bytes, however short
    // the manifest inside it is.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(doc.text.size()));
}

// Flags picks RapidJSON's parse mode at registration, so one body serves both the default and the
// full-precision runs.
template <unsigned Flags>
void rapidjson_dom(benchmark::State& state, const BenchDocument* doc) {
    std::string_view manifest = doc->manifest();
    for (auto _ : state) {
        // Declared inside the loop, so every round pays for building and freeing a whole tree.
        rapidjson::Document tree;
        tree.Parse<Flags>(manifest.data(), manifest.size());
        if (tree.HasParseError()) {
            state.SkipWithError("RapidJSON rejected the manifest");
            break;
        }
        benchmark::DoNotOptimize(tree);
    }
    count_bytes(state, *doc);
}

void simdjson_dom(benchmark::State& state, const BenchDocument* doc) {
    // The padded copy and the parser's buffers are set up once, as an application would.
    simdjson::padded_string input(doc->manifest());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(input).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson rejected the manifest");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    count_bytes(state, *doc);
}

void nlohmann_parse(benchmark::State& state, const BenchDocument* doc) {
    std::string_view manifest = doc->manifest();
    for (auto _ : state) {
        // With no callback and exceptions turned off, a bad manifest yields a discarded value
        // instead of throwing, hence the check below.
        auto tree = nlohmann::json::parse(manifest.begin(), manifest.end(), nullptr, false);
        if (tree.is_discarded()) {
            state.SkipWithError("nlohmann-json rejected the manifest");
            break;
        }
        benchmark::DoNotOptimize(tree);
    }
    count_bytes(state, *doc);
}

}  // namespace

void register_peer_benchmarks(std::span<const BenchDocument> docs) {
    for (const BenchDocument& doc : docs) {
        std::string shape(doc.info.name);
        measure(benchmark::RegisterBenchmark(("peer_rapidjson_dom/" + shape).c_str(),
                                             rapidjson_dom<rapidjson::kParseDefaultFlags>, &doc));
        measure(benchmark::RegisterBenchmark(("peer_rapidjson_dom_full_precision/" + shape).c_str(),
                                             rapidjson_dom<rapidjson::kParseFullPrecisionFlag>,
                                             &doc));
        measure(benchmark::RegisterBenchmark(("peer_simdjson_dom/" + shape).c_str(), simdjson_dom,
                                             &doc));
        measure(
            benchmark::RegisterBenchmark(("peer_nlohmann/" + shape).c_str(), nlohmann_parse, &doc));
    }
}

}  // namespace tavrok::bench
