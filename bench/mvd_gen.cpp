// mvd-gen: writes the benchmark documents to files, so that a person or a script can run the
// tools and the viewer on exactly the bytes that the benchmarks measure.
//
//   mvd-gen SHAPE FILE [SEED]          one document
//   mvd-gen all DIR [SEED]             every shape, as DIR/<shape>.mvd
//   mvd-gen report BYTES FILE [SEED]   a report of about BYTES, like the medium shape
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generate_documents.h"

namespace {

using tavrok::bench::DEFAULT_SEED;

int usage() {
    std::cerr << "kullanım: mvd-gen BİÇİM DOSYA [TOHUM] | mvd-gen all KLASÖR [TOHUM] | "
                 "mvd-gen report BAYT DOSYA [TOHUM]\nbiçimler:";
    for (const auto& info : tavrok::bench::document_shapes()) std::cerr << ' ' << info.name;
    std::cerr << '\n';
    return 2;
}

bool write_file(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    if (!file) {
        std::cerr << "mvd-gen: " << path << " yazılamadı\n";
        return false;
    }
    return true;
}

// A whole decimal number, or nothing.
std::optional<std::uint64_t> number_from(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool report = !args.empty() && args[0] == "report";
    const std::size_t fixed = report ? 3 : 2;
    if (args.size() < fixed || args.size() > fixed + 1) return usage();
    std::uint64_t seed = DEFAULT_SEED;
    if (args.size() == fixed + 1) {
        auto given = number_from(args[fixed]);
        if (!given) return usage();
        seed = *given;
    }
    if (report) {
        auto bytes = number_from(args[1]);
        if (!bytes) return usage();
        return write_file(std::string(args[2]), tavrok::bench::generate_report(*bytes, seed)) ? 0
                                                                                              : 1;
    }
    const std::string target(args[1]);
    if (args[0] == "all") {
        for (const auto& info : tavrok::bench::document_shapes()) {
            std::string path = target + "/" + std::string(info.name) + ".mvd";
            if (!write_file(path, tavrok::bench::generate_document(info.shape, seed))) return 1;
        }
        return 0;
    }
    auto info = tavrok::bench::shape_named(args[0]);
    if (!info) return usage();
    return write_file(target, tavrok::bench::generate_document(info->shape, seed)) ? 0 : 1;
}
