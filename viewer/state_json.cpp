#include "viewer/state_json.h"

#include <algorithm>
#include <type_traits>

#include "format/json_write.h"
#include "format/utf8.h"

namespace tavrok {

namespace {

// The state's JSON object, given to `sink` as its syntax (punctuation and member names, plain
// ASCII with quotes) and its texts.
template <class Sink>
void write_state(Sink& sink, const ViewState& state) {
    std::visit(
        [&sink](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, IdleState>) {
                sink.syntax(R"({"status":"idle"})");
            } else if constexpr (std::is_same_v<S, ReadyState>) {
                sink.syntax(R"({"status":"ready","html":)");
                sink.text(s.html);
                sink.syntax(R"(,"label":)");
                sink.text(s.label);
                sink.syntax(R"(,"title":)");
                sink.text(s.title);
                sink.syntax("}");
            } else {
                sink.syntax(R"({"status":"error","message":)");
                sink.text(s.message);
                sink.syntax("}");
            }
        },
        state);
}

struct JsonSink {
    std::string& out;
    void syntax(std::string_view json) { out += json; }
    void text(std::string_view text) { append_json_string(out, text); }
};

// The syntax's quotes are all it has to escape again.
struct JsonStringSink {
    std::string& out;
    void syntax(std::string_view json) {
        for (const char c : json) {
            if (c == '"') out += '\\';
            out += c;
        }
    }
    void text(std::string_view text) { append_json_string_escaped_again(out, text); }
};

struct JsonStringSize {
    std::size_t size = 0;
    void syntax(std::string_view json) {
        size += json.size() + static_cast<std::size_t>(std::count(json.begin(), json.end(), '"'));
    }
    void text(std::string_view text) { size += json_string_escaped_again_size(text); }
};

}  // namespace

std::string state_json(const ViewState& state) {
    std::string out;
    JsonSink sink{out};
    write_state(sink, state);
    // The texts are separated by ASCII punctuation, so encoding the whole object at once treats
    // every text exactly as encoding it alone would.
    to_utf8_in_place(out);
    return out;
}

void append_state_json_string(std::string& out, const ViewState& state) {
    const std::size_t start = out.size();
    out += '"';
    JsonStringSink sink{out};
    write_state(sink, state);
    out += '"';
    // As in state_json; escaping adds only ASCII.
    to_utf8_in_place(out, start);
}

std::size_t state_json_string_size(const ViewState& state) {
    JsonStringSize size;
    write_state(size, state);
    return size.size + 2;
}

}  // namespace tavrok
