#include "render/render_markdown.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "format/json_value.h"
#include "render/escape_html.h"

namespace tavrok {

namespace {

// The first asterisk of `in` at or after `from`, or npos. In a line with spans they lie a few
// words apart, where the library's search costs more in its call than in its scan: sixteen bytes
// per step inline on machines with SSE2 (every x86-64), one elsewhere.
std::size_t find_star(std::string_view in, std::size_t from) {
    const char* const begin = in.data();
    const char* const end = begin + in.size();
    const char* p = begin + std::min(from, in.size());
#if defined(__SSE2__)
    const __m128i star = _mm_set1_epi8('*');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, star)));
        if (mask != 0) return static_cast<std::size_t>(p - begin) + std::countr_zero(mask);
        p += 16;
    }
#endif
    for (; p != end; ++p) {
        if (*p == '*') return static_cast<std::size_t>(p - begin);
    }
    return std::string_view::npos;
}

// Carriage return, U+2028 and U+2029 (E2 80 A8 / E2 80 A9): no span reaches across them.
std::size_t terminator_length(std::string_view text, std::size_t i) {
    if (text[i] == '\r') return 1;
    if (static_cast<unsigned char>(text[i]) == 0xE2 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
        return 3;
    }
    return 0;
}

// Whether `text` holds U+2028 or U+2029, both led by E2, which lines seldom hold at all.
bool has_separator(std::string_view text) {
    for (std::size_t at = text.find('\xE2'); at != std::string_view::npos;
         at = text.find('\xE2', at + 1)) {
        if (terminator_length(text, at) == 3) return true;
    }
    return false;
}

// One emphasis pass, with a delimiter of one or two asterisks: a delimiter opens a span that
// closes at the nearest later delimiter leaving at least one byte inside, unless a line
// terminator comes first. Every character is ASCII or whole and the delimiters are ASCII, so
// bytes count where code units would.
// `terminators` tells whether `in` holds any line terminator; escaping neither adds nor removes
// one, so it is found once per line.
// With `escape`, `in` is the raw line and the text between the tags is escaped as it is copied:
// escaping leaves asterisks and terminators alone and turns no byte into nothing, so the spans
// are those of the escaped line, which is then never written out whole before this pass.
template <bool escape>
void emphasis_pass(std::string_view in, PageWriter& out, std::size_t d, bool terminators,
                   std::string_view open, std::string_view close) {
    auto copy = [&out](std::string_view text) {
        if constexpr (escape) {
            append_escaped_html(out, text);
        } else {
            out.append(text);
        }
    };
    const std::size_t n = in.size();
    auto delimiter_at = [&](std::size_t k) {
        return in[k] == '*' && (d == 1 || (k + 1 < n && in[k + 1] == '*'));
    };
    auto next_delimiter = [&](std::size_t from) {
        std::size_t at = find_star(in, from);
        while (at != std::string_view::npos && !delimiter_at(at)) at = find_star(in, at + 1);
        return at;
    };
    std::size_t i = 0;
    while (i < n) {
        const std::size_t next = next_delimiter(i);
        if (next == std::string_view::npos) break;
        copy(in.substr(i, next - i));
        i = next;
        std::size_t k = i + d;
        std::size_t closing = std::string_view::npos;
        if (!terminators) {
            // Most lines hold no terminator: the search is only for the next delimiter.
            closing = next_delimiter(k + 1);
            k = closing == std::string_view::npos ? n : closing;
        }
        for (; closing == std::string_view::npos && k < n; ++k) {
            const char c = in[k];
            if (c == '*') {
                if (k > i + d && delimiter_at(k)) {
                    closing = k;
                    break;
                }
            } else if ((c == '\r' || static_cast<unsigned char>(c) == 0xE2) &&
                       terminator_length(in, k) != 0) {
                break;
            }
        }
        if (closing == std::string_view::npos) {
            // No later opener before this terminator (or the end) can close either, since its
            // search would cover a part of the same stretch: copy the stretch as it is.
            copy(in.substr(i, k - i));
            i = k;
            if (k < n) {
                const std::size_t t = terminator_length(in, k);
                copy(in.substr(k, t));
                i = k + t;
            }
            continue;
        }
        out.append(open);
        copy(in.substr(i + d, closing - i - d));
        out.append(close);
        i = closing + d;
    }
    if (i < n) copy(in.substr(i));
}

void append_line(PageWriter& out, std::string_view line, PageWriter& scratch) {
    if (line.starts_with("## ")) {
        out.append("<h2>");
        append_escaped_html(out, line.substr(3));
        out.append("</h2>");
        return;
    }
    if (line.starts_with("### ")) {
        out.append("<h3>");
        append_escaped_html(out, line.substr(4));
        out.append("</h3>");
        return;
    }
    out.append("<p>");
    const std::size_t star = find_star(line, 0);
    if (star == std::string_view::npos) {
        append_escaped_html(out, line);
    } else {
        const bool terminators = line.find('\r') != std::string_view::npos || has_separator(line);
        bool bold = false;
        for (std::size_t at = star; at != std::string_view::npos; at = find_star(line, at + 1)) {
            if (at + 1 < line.size() && line[at + 1] == '*') {
                bold = true;
                break;
            }
        }
        if (!bold) {
            emphasis_pass<true>(line, out, 1, terminators, "<em>", "</em>");
        } else {
            scratch.clear();
            emphasis_pass<true>(line, scratch, 2, terminators, "<strong>", "</strong>");
            emphasis_pass<false>(scratch.written(), out, 1, terminators, "<em>", "</em>");
        }
    }
    out.append("</p>");
}

}  // namespace

void append_markdown(PageWriter& out, std::string_view text, PageWriter& scratch) {
    bool first = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_whitespace(text.substr(start, end - start));
        if (!line.empty()) {
            if (!first) out.append('\n');
            first = false;
            append_line(out, line, scratch);
        }
        start = end + 1;
    }
}

void append_markdown(std::string& out, std::string_view text) {
    std::string bold;
    PageWriter scratch(bold, 0);
    PageWriter writer(out, text.size() + text.size() / 2);
    append_markdown(writer, text, scratch);
}

std::string render_markdown(std::string_view text) {
    std::string out;
    append_markdown(out, text);
    return out;
}

}  // namespace tavrok
