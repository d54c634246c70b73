// The shell page and its companions, packaged into the program and served from there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrok {

struct PackagedAsset {
    std::string_view path;               // "/index.html", "/assets/index-<tag>.js", ...
    std::span<const std::uint8_t> body;  // Brotli stream of the file's bytes
};

// Generated at build time from the shell page sources.
std::span<const PackagedAsset> packaged_assets();
// "'sha256-<Base64 of the SHA-256 of the packaged page script>'".
std::string_view page_script_hash_source();
// The 32x32 PNG that every window of the application shows as its icon.
std::span<const std::uint8_t> window_icon_png();

// What one request for a packaged asset is answered with.
struct ServedAsset {
    std::string body;  // decompressed for this response only
    std::string_view content_type;
    std::optional<std::string> security_policy;  // the Content-Security-Policy header, HTML only
};

// The asset for a request path: the packaged one, or the shell page for "", "/" and any path that
// is not packaged. Fails only when a packaged body does not decompress.
std::optional<ServedAsset> serve_asset(std::span<const PackagedAsset> assets,
                                       std::string_view request_path,
                                       std::string_view script_hash_source);

}  // namespace tavrok
