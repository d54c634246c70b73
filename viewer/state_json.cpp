#include "viewer/state_json.h"

#include <type_traits>

#include "format/json_write.h"
#include "format/utf8.h"

namespace tavrok {

namespace {

void append_state(std::string& out, const ViewState& state) {
    std::visit(
        [&out](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, IdleState>) {
                out += R"({"status":"idle"})";
            } else if constexpr (std::is_same_v<S, ReadyState>) {
                out += R"({"status":"ready","html":)";
                append_json_string(out, s.html);
                out += R"(,"label":)";
                append_json_string(out, s.label);
                out += R"(,"title":)";
                append_json_string(out, s.title);
                out += '}';
            } else {
                out += R"({"status":"error","message":)";
                append_json_string(out, s.message);
                out += '}';
            }
        },
        state);
}

}  // namespace

std::string state_json(const ViewState& state) {
    std::string out;
    append_state(out, state);
    // The texts are separated by ASCII punctuation, so encoding the whole object at once treats
    // every text exactly as encoding it alone would.
    to_utf8_in_place(out);
    return out;
}

}  // namespace tavrok
