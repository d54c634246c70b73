// Documents made from a seed, in the shapes that the benchmarks measure.
//
// The same shape and seed give the same bytes on every machine: the generator draws from its own
// random sequence and formats numbers itself, so a result can be compared across runs. Every
// document is a real container with a manifest that validates and renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrok::bench {

enum class DocumentShape : std::uint8_t {
    small,         // a short memo, about 2 KB
    medium,        // a report of every block type, about 1 MB
    large,         // the same kind of report, about 32 MB
    wide,          // 100,000 small top-level blocks
    text_heavy,    // long markdown with many asterisks, JSON escapes and markup characters
    number_heavy,  // big tables of doubles in every notation
    deep,          // chains of sections nested 200 levels
    non_ascii,     // Turkish text and characters above U+FFFF, raw and as escapes
};

struct ShapeInfo {
    DocumentShape shape;
    std::string_view name;  // as the command line and the benchmark names spell it
    std::size_t target_bytes;
};

inline constexpr std::size_t WIDE_BLOCK_COUNT = 100'000;
inline constexpr std::size_t DEEP_SECTION_LEVELS = 200;
inline constexpr std::uint64_t DEFAULT_SEED = 20261212;

// Every shape, in the order in which results are reported.
std::span<const ShapeInfo> document_shapes();
std::optional<ShapeInfo> shape_named(std::string_view name);

// The whole document file, UTF-8. Its size is near the shape's target, never far below it.
std::string generate_document(DocumentShape shape, std::uint64_t seed = DEFAULT_SEED);

// A report of every block type, like the medium and large shapes, of about `target_bytes`.
std::string generate_report(std::size_t target_bytes, std::uint64_t seed = DEFAULT_SEED);

}  // namespace tavrok::bench
