#include "bench/bench_documents.h"

namespace tavrok::bench {

namespace {

// The manifest text of a generated document. The generator writes a plain container and no
// whitespace that JSON does not know, so the benchmarks can hand the peers the very bytes that
// extraction hands to our parser.
void locate_manifest(BenchDocument& doc) {
    std::string_view text = doc.text;
    std::size_t marker = text.find("id=\"mvd-content\"");
    std::size_t open = text.find('>', marker);
    std::size_t close = text.find("</script>", open);
    std::size_t begin = text.find_first_not_of(" \t\r\n", open + 1);
    std::size_t end = text.find_last_not_of(" \t\r\n", close - 1) + 1;
    doc.manifest_begin = begin;
    doc.manifest_end = end;
}

}  // namespace

std::vector<BenchDocument> make_bench_documents(std::string_view filter) {
    std::vector<BenchDocument> docs;
    for (const ShapeInfo& info : document_shapes()) {
        if (info.name.find(filter) == std::string_view::npos) continue;
        BenchDocument doc{info, generate_document(info.shape)};
        locate_manifest(doc);
        docs.push_back(std::move(doc));
    }
    return docs;
}

}  // namespace tavrok::bench
