// Build-time packer: turns the shell page sources into the generated table of packaged assets,
// and the host's own scripts and style sheets into a generated header.
//
// usage: pack_assets OUTPUT.cpp INDEX.html PAGE.js SHELL.css ICON.png
//        pack_assets --host-scripts OUTPUT.h NAMES.txt SCRIPT...
//
// Each companion is named after a tag taken from its content, so a changed file gets a new name
// and the web view never mixes an old companion with a new page. The page names exactly the
// companions packaged with it, and the script's hash source is taken from the very bytes packaged.
//
// A host script or style sheet becomes a constant named after its file ("frame_find.js" is
// FRAME_FIND_JS). Where it writes {{name}}, the value of that name in NAMES.txt goes in: the names
// the host shares with the rendered page and the shell are written there once.
#include <brotli/encode.h>
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/glib_owned.h"

using tavrok::GCharPtr;

namespace {

std::optional<std::string> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::vector<std::uint8_t> sha256(std::string_view bytes) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                      static_cast<gssize>(bytes.size()));
    std::vector<std::uint8_t> digest(32);
    gsize length = digest.size();
    g_checksum_get_digest(checksum, digest.data(), &length);
    g_checksum_free(checksum);
    return digest;
}

// Eight letters and digits from the content's digest.
std::string content_tag(std::string_view bytes) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::uint8_t> digest = sha256(bytes);
    std::string tag;
    for (int i = 0; i < 8; ++i) tag += alphabet[digest[i] % alphabet.size()];
    return tag;
}

std::string hash_source(std::string_view bytes) {
    std::vector<std::uint8_t> digest = sha256(bytes);
    GCharPtr base64{g_base64_encode(digest.data(), digest.size())};
    return "'sha256-" + std::string(base64.get()) + "'";
}

std::optional<std::string> compress(std::string_view bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                               bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

bool replace_once(std::string& text, std::string_view token, std::string_view value) {
    std::size_t at = text.find(token);
    if (at == std::string::npos || text.find(token, at + 1) != std::string::npos) return false;
    text.replace(at, token.size(), value);
    return true;
}

void write_bytes(std::ostringstream& out, std::string_view name, std::string_view bytes) {
    out << "constexpr std::uint8_t " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ")
            << static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i])) << ',';
    }
    out << "\n};\n";
}

int fail(std::string_view message) {
    std::fprintf(stderr, "pack_assets: %.*s\n", static_cast<int>(message.size()), message.data());
    return 1;
}

// NAMES.txt: one name a line, "name value... maker", '#' starting a comment line.
std::optional<std::map<std::string, std::string>> read_names(const std::string& text) {
    std::map<std::string, std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.size() < 3) return std::nullopt;
        std::string value = fields[1];
        for (std::size_t i = 2; i + 1 < fields.size(); ++i) value += " " + fields[i];
        if (!names.emplace(fields[0], value).second) return std::nullopt;
    }
    return names;
}

// `text` with every {{name}} replaced by its value; none when a name is not known.
std::optional<std::string> put_in_names(std::string_view text,
                                        const std::map<std::string, std::string>& names,
                                        std::string& unknown) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t open = text.find("{{", at);
        if (open == std::string_view::npos) return out += text.substr(at);
        const std::size_t close = text.find("}}", open);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string name(text.substr(open + 2, close - open - 2));
        const auto value = names.find(name);
        if (value == names.end()) {
            unknown = name;
            return std::nullopt;
        }
        out += text.substr(at, open - at);
        out += value->second;
        at = close + 2;
    }
}

// "reading/frame_find.js" is FRAME_FIND_JS.
std::string constant_name(std::string_view path) {
    std::string_view file = path.substr(path.find_last_of('/') + 1);
    std::string name;
    for (char c : file) {
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c == '.' ? '_' : c;
    }
    return name;
}

// A C++ string literal of `bytes`, a source line to each line of the text.
std::string literal(std::string_view bytes) {
    std::string out = "\n    \"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n\"\n    \"";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            // Octal, always three digits, so that no digit after it is taken into it.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        }
    }
    return out + "\"";
}

int pack_host_scripts(int argc, char** argv) {
    if (argc < 4) return fail("usage: pack_assets --host-scripts OUTPUT.h NAMES.txt SCRIPT...");
    std::optional<std::string> names_text = read_file(argv[3]);
    if (!names_text) return fail("cannot read the names file");
    std::optional<std::map<std::string, std::string>> names = read_names(*names_text);
    if (!names) return fail("a line of the names file is not \"name value maker\"");
    std::ostringstream out;
    out << "// Generated by pack_assets from the host's scripts and style sheets; do not edit.\n"
        << "#pragma once\n\n#include <string_view>\n\nnamespace tavrok {\n";
    std::map<std::string, std::string> made;
    for (int i = 4; i < argc; ++i) {
        std::optional<std::string> source = read_file(argv[i]);
        if (!source) return fail(std::string("cannot read ") + argv[i]);
        std::string unknown;
        std::optional<std::string> text = put_in_names(*source, *names, unknown);
        if (!text) return fail(std::string(argv[i]) + ": no shared name \"" + unknown + "\"");
        const std::string name = constant_name(argv[i]);
        if (!made.emplace(name, argv[i]).second) return fail("two files make " + name);
        out << "\ninline constexpr std::string_view " << name << " =" << literal(*text) << ";\n";
    }
    out << "\n}  // namespace tavrok\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    return file ? 0 : fail("cannot write the output file");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--host-scripts") {
        return pack_host_scripts(argc, argv);
    }
    if (argc != 6)
        return fail("usage: pack_assets OUTPUT.cpp INDEX.html PAGE.js SHELL.css ICON.png");
    std::optional<std::string> page = read_file(argv[2]);
    std::optional<std::string> script = read_file(argv[3]);
    std::optional<std::string> stylesheet = read_file(argv[4]);
    std::optional<std::string> icon = read_file(argv[5]);
    if (!page || !script || !stylesheet || !icon) return fail("cannot read an input file");

    std::string script_path = "/assets/index-" + content_tag(*script) + ".js";
    std::string stylesheet_path = "/assets/index-" + content_tag(*stylesheet) + ".css";
    if (!replace_once(*page, "%PAGE_SCRIPT%", script_path) ||
        !replace_once(*page, "%PAGE_STYLESHEET%", stylesheet_path)) {
        return fail("the shell page must name %PAGE_SCRIPT% and %PAGE_STYLESHEET% once each");
    }
    std::optional<std::string> packed_page = compress(*page);
    std::optional<std::string> packed_script = compress(*script);
    std::optional<std::string> packed_stylesheet = compress(*stylesheet);
    if (!packed_page || !packed_script || !packed_stylesheet) return fail("compression failed");

    std::ostringstream out;
    out << "// Generated by pack_assets from the shell page sources; do not edit.\n"
        << "#include \"host/core/packaged_asset.h\"\n\n"
        << "namespace tavrok {\n\nnamespace {\n\n";
    write_bytes(out, "SHELL_PAGE", *packed_page);
    write_bytes(out, "PAGE_SCRIPT", *packed_script);
    write_bytes(out, "SHELL_STYLESHEET", *packed_stylesheet);
    write_bytes(out, "WINDOW_ICON", *icon);
    out << "\nconstexpr PackagedAsset ASSETS[] = {\n"
        << "    {\"/index.html\", SHELL_PAGE},\n"
        << "    {\"" << script_path << "\", PAGE_SCRIPT},\n"
        << "    {\"" << stylesheet_path << "\", SHELL_STYLESHEET},\n"
        << "};\n\n}  // namespace\n\n"
        << "std::span<const PackagedAsset> packaged_assets() { return ASSETS; }\n"
        << "std::string_view page_script_hash_source() { return \"" << hash_source(*script)
        << "\"; }\n"
        << "std::span<const std::uint8_t> window_icon_png() { return WINDOW_ICON; }\n\n"
        << "}  // namespace tavrok\n";

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) return fail("cannot write the output file");
    return 0;
}
