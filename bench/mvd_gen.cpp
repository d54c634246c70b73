// mvd-gen: writes the benchmark documents to files, so that a person or a script can run the
// tools and the viewer on exactly the bytes that the benchmarks measure.
//
//   mvd-gen SHAPE FILE [SEED]   one document
//   mvd-gen all DIR [SEED]      every shape, as DIR/<shape>.mvd
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/generate_documents.h"

namespace {

using tavrok::bench::DEFAULT_SEED;

int usage() {
    std::cerr << "kullanım: mvd-gen BİÇİM DOSYA [TOHUM] | mvd-gen all KLASÖR [TOHUM]\nbiçimler:";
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    std::string_view what = argv[1];
    std::string target = argv[2];
    std::uint64_t seed = DEFAULT_SEED;
    if (argc == 4) {
        std::string_view text = argv[3];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (error != std::errc{} || end != text.data() + text.size()) return usage();
    }
    if (what == "all") {
        for (const auto& info : tavrok::bench::document_shapes()) {
            std::string path = target + "/" + std::string(info.name) + ".mvd";
            if (!write_file(path, tavrok::bench::generate_document(info.shape, seed))) return 1;
        }
        return 0;
    }
    auto info = tavrok::bench::shape_named(what);
    if (!info) return usage();
    return write_file(target, tavrok::bench::generate_document(info->shape, seed)) ? 0 : 1;
}
