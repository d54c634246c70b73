/*
 * Answers a request path from the packaged assets. It looks the path up, falls back to the shell
 * page, decompresses the chosen Brotli body for this one response, and picks a content type from
 * the found asset's own path. HTML answers also carry a Content-Security-Policy built from
 * PAGE_SECURITY_POLICY and the script hash source.
 */
#include "host/core/packaged_asset.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "host/core/glib_owned.h"
#include "host/core/security_policy.h"

namespace tavrok {

namespace {

constexpr std::string_view SHELL_PAGE_PATH = "/index.html";

// Decompresses a whole Brotli stream; nullopt when it is corrupt or truncated.
std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
    // Uses the default allocators; a null instance means creation failed, and the holder destroys
    // it on every return.
    Owned<BrotliDecoderState, BrotliDecoderDestroyInstance> decoder{
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
    if (!decoder) return std::nullopt;
    std::string out;
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    for (;;) {
        // With no output space and null buffers, the decoder keeps its output internally, and
        // BrotliDecoderTakeOutput then hands it over chunk by chunk.
        std::size_t available_out = 0;
        BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, nullptr, nullptr);
        std::size_t size = 0;
        const std::uint8_t* chunk = BrotliDecoderTakeOutput(decoder.get(), &size);
        out.append(reinterpret_cast<const char*>(chunk), size);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            // Bytes left over after the stream's end count as failure, so trailing data after a
            // complete stream is refused.
            return available_in == 0 ? std::optional{std::move(out)} : std::nullopt;
        }
        // This result only means internal output was pending and has now been taken, so decoding
        // goes on.
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        return std::nullopt;  // an error, or input that ended before the stream did
    }
}

std::string_view content_type_of(std::string_view path) {
    if (path.ends_with(".html")) return "text/html";
    if (path.ends_with(".js")) return "text/javascript";
    if (path.ends_with(".css")) return "text/css";
    return "application/octet-stream";
}

}  // namespace

std::optional<ServedAsset> serve_asset(std::span<const PackagedAsset> assets,
                                       std::string_view request_path,
                                       std::string_view script_hash_source) {
    auto find = [&](std::string_view path) {
        return std::ranges::find(assets, path, &PackagedAsset::path);
    };
    auto asset = find(request_path);
    // Unknown paths such as "/docs/page" get the shell page; the content type follows the asset
    // actually found, so the fallback is served as text/html.
    if (asset == assets.end()) asset = find(SHELL_PAGE_PATH);
    if (asset == assets.end()) return std::nullopt;
    std::optional<std::string> body = brotli_decompress(asset->body);
    if (!body) return std::nullopt;
    ServedAsset served{.body = std::move(*body),
                       .content_type = content_type_of(asset->path),
                       .security_policy = std::nullopt};
    // The policy depends only on the content type, so a JavaScript or CSS asset carries none.
    if (served.content_type == "text/html") {
        served.security_policy = served_security_policy(PAGE_SECURITY_POLICY, script_hash_source);
    }
    return served;
}

}  // namespace tavrok
