/*
 * Registers, for each benchmark document, one benchmark per step that a document file goes
 * through: reading from disk, the UTF-8 check, locating the manifest, parsing it, validating,
 * rendering, encoding the page, and all of these together. Stages that start from a parsed tree
 * parse once before their loop, so the rounds time only their own work. The parse and the pipeline
 * pause the clock to copy their input, because the code they call takes the text over. Every
 * benchmark stops at the first failure and counts the whole document's bytes, so the rates of one
 * shape compare directly.
 */
#include "bench/stage_benchmarks.h"

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "format/extract_manifest.h"
#include "format/json_value.h"
#include "format/text_file.h"
#include "format/utf8.h"
#include "format/validate_manifest.h"
#include "pipeline/process_document.h"
#include "render/render_document.h"

namespace tavrok::bench {

namespace {

// Same rule as the peer benchmarks: whole-document bytes times iterations, so stage and peer rates
// share one denominator.
void count_bytes(benchmark::State& state, const BenchDocument& doc) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(doc.text.size()));
}

// The parsed manifest of a document, for the stages that start from it.
Expected<JsonDocument, JsonError> parsed(const BenchDocument& doc) {
    // Copied, because parse_json keeps the text it is given as the tree's storage.
    return parse_json(std::string(doc.manifest()));
}

// The path is folder/shape.mvd, fixed at registration; the file must already be there, and the
// document serves only for the byte count.
void read_file(benchmark::State& state, const BenchDocument* doc, std::string path) {
    for (auto _ : state) {
        auto text = read_utf8_file(path);
        if (!text) {
            state.SkipWithError("the document could not be read");
            break;
        }
        benchmark::DoNotOptimize(text->data());
    }
    count_bytes(state, *doc);
}

void utf8_decode(benchmark::State& state, const BenchDocument* doc) {
    for (auto _ : state) {
        bool valid = is_valid_utf8(doc->text);
        if (!valid) {
            state.SkipWithError("the document is not UTF-8");
            break;
        }
        benchmark::DoNotOptimize(valid);
    }
    count_bytes(state, *doc);
}

void extract_without_parse(benchmark::State& state, const BenchDocument* doc) {
    for (auto _ : state) {
        // Only locates the manifest's text without parsing it; the result is kept alive just for
        // DoNotOptimize.
        auto manifest = find_manifest_text(doc->text);
        if (!manifest) {
            state.SkipWithError("the document holds no manifest");
            break;
        }
        benchmark::DoNotOptimize(manifest->data());
    }
    count_bytes(state, *doc);
}

void parse(benchmark::State& state, const BenchDocument* doc) {
    for (auto _ : state) {
        // The parser takes its text as storage and decodes escapes in place, so each round needs
        // a fresh copy; making it is not part of the parse.
        state.PauseTiming();
        std::string text(doc->manifest());
        state.ResumeTiming();
        auto tree = parse_json(std::move(text));
        if (!tree) {
            state.SkipWithError("parse_json rejected the manifest");
            break;
        }
        benchmark::DoNotOptimize(tree->root());
    }
    count_bytes(state, *doc);
}

void validate(benchmark::State& state, const BenchDocument* doc) {
    // Parsed once, outside the timed loop, so the rounds measure validation alone; render and
    // encode_page do the same.
    auto tree = parsed(*doc);
    for (auto _ : state) {
        ValidationResult result = validate_manifest(tree->root());
        if (!result) {
            state.SkipWithError("the manifest was rejected");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    count_bytes(state, *doc);
}

void render(benchmark::State& state, const BenchDocument* doc) {
    auto tree = parsed(*doc);
    std::size_t page_size = 0;
    for (auto _ : state) {
        auto page = render_document(tree->root(), doc->text.size());
        if (!page) {
            state.SkipWithError("the manifest did not render");
            break;
        }
        // Kept from the last successful round for the counter below.
        page_size = page->size();
        benchmark::DoNotOptimize(page->data());
    }
    count_bytes(state, *doc);
    // Page bytes per document byte: a 1 MB document that renders to a 3 MB page reports 3.0.
    state.counters["page_per_document"] =
        static_cast<double>(page_size) / static_cast<double>(doc->text.size());
}

void encode_page(benchmark::State& state, const BenchDocument* doc) {
    auto tree = parsed(*doc);
    // Rendered once before the loop; each round re-encodes the same string in place.
    std::string page = *render_document(tree->root(), doc->text.size());
    // After the first round the page holds no unpaired surrogate, but every round reads it all,
    // which is the cost that matters.
    for (auto _ : state) {
        to_utf8_in_place(page);
        benchmark::DoNotOptimize(page.data());
    }
    count_bytes(state, *doc);
}

// What `mvd render` and the viewer do with the bytes of a file: the strict UTF-8 check, the
// shared document pipeline (extraction, validation, rendering), and the page's encoding.
void pipeline(benchmark::State& state, const BenchDocument* doc) {
    for (auto _ : state) {
        state.PauseTiming();
        // Copied outside the timing, because process_document takes the text by move.
        std::string text = doc->text;
        state.ResumeTiming();
        if (!is_valid_utf8(text)) {
            state.SkipWithError("the document is not UTF-8");
            break;
        }
        DocumentOutcome outcome = process_document(std::move(text));
        auto* rendered = std::get_if<RenderedDocument>(&outcome);
        if (rendered == nullptr) {
            state.SkipWithError("the document did not render");
            break;
        }
        // Encoding stays inside the timed round, as it is part of what the command and the viewer
        // do.
        to_utf8_in_place(rendered->html);
        benchmark::DoNotOptimize(rendered->html.data());
    }
    count_bytes(state, *doc);
}

}  // namespace

// Registers eight benchmarks per document, named stage/shape; `&doc` points into `docs`, so that
// storage must stay in place until the run ends.
void register_stage_benchmarks(std::span<const BenchDocument> docs,
                               const std::filesystem::path& folder) {
    for (const BenchDocument& doc : docs) {
        std::string shape(doc.info.name);
        std::string path = (folder / (shape + ".mvd")).string();
        measure(benchmark::RegisterBenchmark(("read_utf8_file/" + shape).c_str(), read_file, &doc,
                                             path));
        measure(benchmark::RegisterBenchmark(("utf8_decode/" + shape).c_str(), utf8_decode, &doc));
        measure(benchmark::RegisterBenchmark(("extract_without_parse/" + shape).c_str(),
                                             extract_without_parse, &doc));
        measure(benchmark::RegisterBenchmark(("parse_json/" + shape).c_str(), parse, &doc));
        measure(
            benchmark::RegisterBenchmark(("validate_manifest/" + shape).c_str(), validate, &doc));
        measure(benchmark::RegisterBenchmark(("render_document/" + shape).c_str(), render, &doc));
        measure(benchmark::RegisterBenchmark(("encode_page/" + shape).c_str(), encode_page, &doc));
        measure(benchmark::RegisterBenchmark(("pipeline/" + shape).c_str(), pipeline, &doc));
    }
}

}  // namespace tavrok::bench
