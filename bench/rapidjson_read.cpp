// The whole-process peer of `mvd render`: a program that only reads a document file and parses
// its manifest with RapidJSON's DOM, the same parse as the peer benchmark. It writes nothing but
// the number of top-level members, so that the parse cannot be left out.
#include <rapidjson/document.h>

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rapidjson-read DOCUMENT\n");
        return 2;
    }
    // One read into a buffer of the file's size, as quick as reading gets.
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 1;
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    const bool read = std::fread(text.data(), 1, text.size(), file) == text.size();
    std::fclose(file);
    if (!read) return 1;
    // The manifest is the content of the element with id "mvd-content".
    const std::string_view view(text);
    const std::size_t id = view.find("id=\"mvd-content\"");
    const std::size_t begin = id == std::string_view::npos ? id : view.find('>', id);
    const std::size_t end = begin == std::string_view::npos ? begin : view.find("</script>", begin);
    if (end == std::string_view::npos) {
        std::fprintf(stderr, "rapidjson-read: no manifest\n");
        return 1;
    }
    rapidjson::Document tree;
    tree.Parse(text.data() + begin + 1, end - begin - 1);
    if (tree.HasParseError() || !tree.IsObject()) {
        std::fprintf(stderr, "rapidjson-read: the manifest does not parse\n");
        return 1;
    }
    std::printf("%u\n", tree.MemberCount());
    return 0;
}
