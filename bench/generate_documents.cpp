/*
 * Builds benchmark documents: an HTML page whose JSON manifest sits in a script element and grows
 * block by block until it reaches a byte target set per shape. generate chooses the mix of blocks
 * for each shape. A Generator pairs one seeded Random with append_string and ObjectWriter, so
 * every text, number and choice comes from one deterministic stream, and the same shape and seed
 * give the same bytes. Blocks are appended straight into one output string, so each block writer
 * must close every bracket it opens before the next block begins.
 */
#include "bench/generate_documents.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tavrok::bench {

namespace {

// generate_document indexes this array by the DocumentShape value, so each entry must sit at its
// enum value's position; the third field is the byte target, e.g. 32 << 20 is 32 MiB.
constexpr std::array<ShapeInfo, 8> SHAPES{{
    {DocumentShape::small, "small", 2 << 10},
    {DocumentShape::medium, "medium", 1 << 20},
    {DocumentShape::large, "large", 32 << 20},
    {DocumentShape::wide, "wide", 4 << 20},
    {DocumentShape::text_heavy, "text_heavy", 4 << 20},
    {DocumentShape::number_heavy, "number_heavy", 4 << 20},
    {DocumentShape::deep, "deep", 1 << 20},
    {DocumentShape::non_ascii, "non_ascii", 4 << 20},
}};

// splitmix64: small, fast, and the same sequence everywhere (the standard distributions are not).
struct Random {
    std::uint64_t state;

    // Each call moves state once and mixes the new state, so output depends only on the seed and
    // on how many draws came before.
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [low, high].
    std::size_t between(std::size_t low, std::size_t high) {
        // Inclusive at both ends: between(1, 17) takes next() % 17 and adds 1, giving 1 through
        // 17.
        return low + static_cast<std::size_t>(next() % (high - low + 1));
    }
    // chance(30) is true when the draw modulo 100 lands in 0 through 29.
    bool chance(unsigned percent) { return next() % 100 < percent; }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[next() % N];
    }
};

// Every word the generator writes comes from these lists, so even shapes without non_ascii carry
// multibyte UTF-8 letters.
constexpr std::array<std::string_view, 32> WORDS{
    "rapor", "çeyrek", "gelir", "gider",   "müşteri", "satış",  "bölge",    "hedef",
    "bütçe", "artış",  "düşüş", "ekip",    "proje",   "takvim", "ölçüm",    "sonuç",
    "plan",  "öneri",  "değer", "pazar",   "ürün",    "hizmet", "sözleşme", "tedarik",
    "stok",  "kalite", "verim", "yatırım", "risk",    "fırsat", "İstanbul", "Ankara",
};

// Holds characters above U+FFFF, which the escaping path must write as surrogate pairs.
constexpr std::array<std::string_view, 14> NON_ASCII_WORDS{
    "ığdır", "şişli",   "çağlayan", "gümüşhane", "İĞNE", "ÇÖĞÜŞ",  "ılık",
    "😀",     "🚀 roket", "𝕏 ekseni", "𐍈 harfi",   "🇹🇷",   "ağaç 🌳", "ölçü 📏",
};

// Pieces of text-heavy markdown: emphasis of every kind, characters that need JSON escapes,
// characters that need HTML escapes, and lines that look like markdown the subset does not have.
constexpr std::array<std::string_view, 20> MARKUP_PIECES{
    "**kalın**",    "*eğik*",   "***ikisi***",     "2*3*4",        "\"tırnak\"",
    "a & b",        "<etiket>", "C:\\yol\\dosya",  "yıldız * tek", "**a*b**",
    "\tsekme",      "x **y",    "</script> değil", "&amp;",        "* madde",
    "[bağ](adres)", "> alıntı", "`kod`",           "a * b * c",    "'tek tırnak'",
};

constexpr std::array<std::string_view, 4> TONES{"info", "warning", "success", "danger"};

// The UTF-8 sequence at `text[i]` as a code point, and its length.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t i) {
    // Precondition: text holds well-formed UTF-8 at i, since the lead byte alone sets the length
    // and continuation bytes are read without checking bounds or form.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    // Two-byte example: C3 A7 gives (0x03 << 6) | 0x27 = U+00E7.
    if (lead < 0xE0) return {char32_t((lead & 0x1F) << 6 | (byte(1) & 0x3F)), 2};
    if (lead < 0xF0) {
        return {char32_t((lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)), 3};
    }
    return {char32_t((lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                     (byte(3) & 0x3F)),
            4};
}

void append_unit_escape(std::string& out, unsigned unit) {
    constexpr std::string_view HEX = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

// A JSON string for a UTF-8 text. With `escape_non_ascii`, every character above U+007F is
// written as \u escapes (two for a character above U+FFFF). "</" is written "<\/" so that the
// manifest never holds the closing tag.
void append_string(std::string& out, std::string_view text, bool escape_non_ascii = false) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        // A byte at or above 0x80 starts a multibyte character, which is copied whole or escaped,
        // then skipped by its full length.
        if (static_cast<unsigned char>(c) >= 0x80) {
            auto [point, length] = decode_at(text, i);
            if (!escape_non_ascii) {
                out.append(text.substr(i, length));
            } else if (point > 0xFFFF) {
                // Example: U+1F600 minus 0x10000 is 0xF600; the high unit is 0xD800 + 0x3D =
                // 0xD83D and the low unit 0xDC00 + 0x200 = 0xDE00.
                append_unit_escape(out, 0xD800 + ((point - 0x10000) >> 10));
                append_unit_escape(out, 0xDC00 + ((point - 0x10000) & 0x3FF));
            } else {
                append_unit_escape(out, point);
            }
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '/':
                out += (i > 0 && text[i - 1] == '<') ? "\\/" : "/";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    append_unit_escape(out, static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
        ++i;
    }
    out += '"';
}

void append_integer(std::string& out, std::uint64_t value) {
    // 24 bytes hold the 20 digits of the largest 64-bit value, so to_chars always has room.
    std::array<char, 24> digits;
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// A JSON number in one of the notations a document writer uses: integers, decimals with and
// without trailing zeros, exponents in both cases and with either sign, and a few edge values.
void append_number(std::string& out, Random& rng) {
    constexpr std::array<std::string_view, 8> EDGES{
        "0", "-0", "1e21", "1e20", "5e-324", "1.7976931348623157e308", "0.1", "123e-20"};
    // Ten forms: 0 takes an edge value, 1 and 2 stay integers, 3 to 6 add a fraction, 7 to 9 add a
    // fraction and an exponent.
    std::size_t form = rng.between(0, 9);
    if (form == 0) {
        out += rng.pick(EDGES);
        return;
    }
    if (rng.chance(30)) out += '-';
    std::size_t digits = rng.between(1, 17);
    // The first digit is 1 to 9, so no number gets a leading zero, which JSON does not allow.
    out += static_cast<char>('1' + rng.next() % 9);
    for (std::size_t i = 1; i < digits; ++i) out += static_cast<char>('0' + rng.next() % 10);
    // A fraction needs at least two integer digits, so a one-digit draw stays an integer even in a
    // decimal form.
    if (form >= 3 && digits > 1) {
        std::size_t fraction = rng.between(1, 6);
        out += '.';
        for (std::size_t i = 0; i < fraction; ++i) out += static_cast<char>('0' + rng.next() % 10);
    }
    if (form >= 7) {
        out += rng.chance(50) ? 'e' : 'E';
        if (rng.chance(50)) out += rng.chance(50) ? '+' : '-';
        // Exponents run 0 to 280: 17 digits with e+280 stay near 1e296, inside double range.
        append_integer(out, rng.between(0, 280));
    }
}

std::string sentence(Random& rng, std::size_t words, bool non_ascii = false) {
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) text += ' ';
        // In non_ascii mode about 40 percent of words come from NON_ASCII_WORDS.
        text += non_ascii && rng.chance(40) ? rng.pick(NON_ASCII_WORDS) : rng.pick(WORDS);
    }
    return text;
}

// Writes members as `"name":value` pairs into one object, with commas between them.
struct ObjectWriter {
    // A reference into the caller's string: nested writers append to the same buffer, so an inner
    // writer must be destroyed before the outer one writes its next member.
    std::string& out;
    bool first = true;

    // Construction writes the opening brace and destruction the closing one, so an object closes
    // when its writer leaves scope and nesting follows C++ scopes.
    explicit ObjectWriter(std::string& target) : out(target) { out += '{'; }
    ~ObjectWriter() { out += '}'; }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Returns the target string so the caller writes the value right after the colon, as in
    // append_number(item.name("value"), rng).
    std::string& name(std::string_view member) {
        if (!first) out += ',';
        first = false;
        append_string(out, member);
        out += ':';
        return out;
    }
    void text(std::string_view member, std::string_view value, bool escape_non_ascii = false) {
        append_string(name(member), value, escape_non_ascii);
    }
};

struct Generator {
    Random rng;
    bool non_ascii = false;  // Turkish and astral characters in most texts

    std::string words(std::size_t low, std::size_t high) {
        return sentence(rng, rng.between(low, high), non_ascii);
    }
    // Non-ASCII texts are written as \u escapes a quarter of the time, so both paths are read.
    bool escape_this() { return non_ascii && rng.chance(25); }

    void markdown(std::string& out, std::size_t lines) {
        std::string md;
        for (std::size_t i = 0; i < lines; ++i) {
            if (i > 0) md += '\n';
            // Kinds 0 and 1, one line in five, become headings; the rest are sentences with one
            // bold and one italic span.
            std::size_t kind = rng.between(0, 9);
            if (kind == 0) {
                md += "## " + words(2, 5);
            } else if (kind == 1) {
                md += "### " + words(2, 5);
            } else {
                md += words(3, 8) + " **" + words(1, 3) + "** " + words(2, 6) + " *" + words(1, 2) +
                      "* " + words(2, 6) + ".";
            }
        }
        ObjectWriter block(out);
        block.text("type", "markdown");
        // escape_this() draws from rng only in non_ascii mode, since && short-circuits, so other
        // shapes spend no draw here.
        block.text("md", md, escape_this());
    }

    void text_heavy_markdown(std::string& out, std::size_t lines) {
        std::string md;
        for (std::size_t i = 0; i < lines; ++i) {
            // About one line break in ten is written as \r\n instead of \n.
            if (i > 0) md += rng.chance(10) ? "\r\n" : "\n";
            if (rng.chance(8)) md += rng.chance(50) ? "## " : "### ";
            std::size_t pieces = rng.between(4, 12);
            for (std::size_t p = 0; p < pieces; ++p) {
                if (p > 0) md += ' ';
                md += rng.chance(50) ? rng.pick(MARKUP_PIECES) : rng.pick(WORDS);
            }
        }
        ObjectWriter block(out);
        block.text("type", "markdown");
        // Unlike escape_this(), this draw is taken in every shape, escaping about one block in
        // five.
        block.text("md", md, rng.chance(20));
    }

    void callout(std::string& out) {
        ObjectWriter block(out);
        block.text("type", "callout");
        block.text("tone", rng.pick(TONES));
        block.text("text", words(6, 20), escape_this());
    }

    void quote(std::string& out) {
        ObjectWriter block(out);
        block.text("type", "quote");
        block.text("text", words(8, 24), escape_this());
        if (rng.chance(70)) block.text("cite", words(1, 3));
    }

    void kpis(std::string& out, bool numbers_only) {
        ObjectWriter block(out);
        block.text("type", "kpis");
        std::string& items = block.name("items");
        items += '[';
        std::size_t count = rng.between(2, 6);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) items += ',';
            ObjectWriter item(items);
            // numbers_only forces numeric values; otherwise about 60 percent are numbers and the
            // rest currency text.
            if (numbers_only || rng.chance(60)) {
                append_number(item.name("value"), rng);
            } else {
                item.text("value", "₺" + std::to_string(rng.between(1, 999)) + " bin");
            }
            item.text("label", words(1, 3), escape_this());
            if (numbers_only) {
                append_number(item.name("delta"), rng);
            } else if (rng.chance(60)) {
                // The minus sign here is a multibyte character, not the ASCII hyphen.
                item.text("delta",
                          (rng.chance(50) ? "+" : "−") + std::to_string(rng.between(1, 40)) + "%");
            }
        }
        items += ']';
    }

    void table(std::string& out, std::size_t rows, std::size_t columns, bool numbers_only) {
        ObjectWriter block(out);
        block.text("type", "table");
        if (rng.chance(80)) block.text("title", words(2, 5), escape_this());
        std::string& heads = block.name("columns");
        heads += '[';
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) heads += ',';
            append_string(heads, words(1, 2), escape_this());
        }
        heads += ']';
        std::string& body = block.name("rows");
        body += '[';
        for (std::size_t r = 0; r < rows; ++r) {
            if (r > 0) body += ',';
            body += '[';
            for (std::size_t c = 0; c < columns; ++c) {
                if (c > 0) body += ',';
                // In numbers_only tables kind is fixed at 0 and no draw is made, so every cell is
                // a number; otherwise five in ten cells are numbers, four strings and one a
                // literal.
                std::size_t kind = numbers_only ? 0 : rng.between(0, 9);
                if (kind < 5) {
                    append_number(body, rng);
                } else if (kind < 9) {
                    append_string(body, words(1, 3), escape_this());
                } else {
                    body += rng.pick(std::array<std::string_view, 3>{"null", "true", "false"});
                }
            }
            body += ']';
        }
        body += ']';
    }

    // One block of a report: every type, sections holding further blocks up to `depth` levels.
    void report_block(std::string& out, std::size_t depth) {
        // At depth 0 the range ends at 5, so no section (kind 6) is drawn and recursion stops;
        // from depth 3, sections nest at most three levels.
        std::size_t kind = rng.between(0, depth > 0 ? 6 : 5);
        switch (kind) {
            case 0:
                markdown(out, rng.between(2, 8));
                break;
            case 1:
                callout(out);
                break;
            case 2:
                quote(out);
                break;
            case 3:
                kpis(out, false);
                break;
            case 4:
                table(out, rng.between(4, 24), rng.between(3, 6), false);
                break;
            case 5:
                // One time in ten kind 5 writes a chart block in place of markdown.
                if (rng.chance(90)) {
                    markdown(out, rng.between(1, 4));
                } else {
                    ObjectWriter block(out);
                    block.text("type", "chart");
                    block.text("md", "bilinmeyen tür");
                }
                break;
            default: {
                ObjectWriter block(out);
                block.text("type", "section");
                if (rng.chance(85)) block.text("title", words(2, 5), escape_this());
                std::string& nested = block.name("blocks");
                nested += '[';
                std::size_t count = rng.between(1, 4);
                for (std::size_t i = 0; i < count; ++i) {
                    if (i > 0) nested += ',';
                    // depth is above 0 here, since kind 6 is drawn only then, so depth - 1 cannot
                    // wrap.
                    report_block(nested, depth - 1);
                }
                nested += ']';
            }
        }
    }

    void wide_block(std::string& out, std::size_t index) {
        ObjectWriter block(out);
        // The type cycles with the index through five kinds in fixed order; case 4 writes a chart
        // carrying only its type.
        switch (index % 5) {
            case 0:
                block.text("type", "markdown");
                block.text("md", "Madde " + std::to_string(index) + ": *kısa* not");
                break;
            case 1:
                block.text("type", "callout");
                block.text("tone", rng.pick(TONES));
                block.text("text", rng.pick(WORDS));
                break;
            case 2:
                block.text("type", "quote");
                block.text("text", rng.pick(WORDS));
                break;
            case 3:
                block.text("type", "kpis");
                // Written as raw JSON text, since the label is plain ASCII and needs no escaping.
                block.name("items") +=
                    "[{\"value\":" + std::to_string(index) + ",\"label\":\"adet\"}]";
                break;
            default:
                block.text("type", "chart");
                break;
        }
    }

    // Sections nested DEEP_SECTION_LEVELS levels, each holding a short text and the next level.
    void deep_chain(std::string& out) {
        // All levels are opened first and closed after: each level leaves its blocks array open,
        // and the comma puts the next level's section beside the markdown block.
        for (std::size_t level = 0; level < DEEP_SECTION_LEVELS; ++level) {
            out += "{\"type\":\"section\",\"title\":";
            append_string(out, "Düzey " + std::to_string(level + 1));
            out += ",\"blocks\":[";
            markdown(out, 1);
            if (level + 1 < DEEP_SECTION_LEVELS) out += ',';
        }
        // Closes the blocks array and section object of every level, innermost first.
        for (std::size_t level = 0; level < DEEP_SECTION_LEVELS; ++level) out += "]}";
    }
};

// Writes the separator before every block but the first, so the blocks array gets no trailing
// comma.
void add_block(std::string& out, bool& first) {
    if (!first) out += ",\n";
    first = false;
}

}  // namespace

std::span<const ShapeInfo> document_shapes() {
    return SHAPES;
}

// Linear search over the eight shapes; an unknown name gives nullopt.
std::optional<ShapeInfo> shape_named(std::string_view name) {
    auto found = std::find_if(SHAPES.begin(), SHAPES.end(),
                              [&](const ShapeInfo& info) { return info.name == name; });
    if (found == SHAPES.end()) return std::nullopt;
    return *found;
}

namespace {

std::string generate(DocumentShape shape, std::size_t target_bytes, std::uint64_t seed) {
    // The shape index goes into the top byte of the seed, so shapes sharing a seed start from
    // different states.
    Generator gen{Random{seed ^ (static_cast<std::uint64_t>(shape) << 56)},
                  shape == DocumentShape::non_ascii};

    std::string title = "Belge: " + gen.words(2, 4);
    std::string out;
    // Leaves room for the last block, which starts below the target and may end past it.
    out.reserve(target_bytes + (64 << 10));
    out += "<!doctype html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    // The title goes into the HTML unescaped; the word lists it draws from hold no HTML special
    // characters.
    out += title;
    out += "</title>\n</head>\n<body>\n<h1>";
    out += title;
    out +=
        "</h1>\n<p>Bu belge Tavrok ile görüntülenmek üzere hazırlanmıştır.</p>\n"
        "<script type=\"application/json\" id=\"mvd-content\">\n";
    out += "{\n\"schema\":\"movra/mvd/1.0\",\n\"lang\":\"tr\",\n\"mode\":";
    // This draw comes before any block, so changing its order shifts every later draw and every
    // document.
    out += gen.rng.chance(50) ? "\"sealed\"" : "\"linked\"";
    out += ",\n\"title\":";
    append_string(out, title);
    out += ",\n\"subtitle\":";
    append_string(out, gen.words(3, 8), gen.escape_this());
    out += ",\n\"blocks\":[\n";

    constexpr std::string_view TAIL = "\n]\n}\n</script>\n</body>\n</html>\n";
    // Blocks are added until the output reaches the target minus the tail, so the finished file
    // ends near target_bytes; a target smaller than the tail gives 0.
    const std::size_t fill_to = target_bytes > TAIL.size() ? target_bytes - TAIL.size() : 0;
    bool first = true;
    // The wide shape ignores the byte target and writes exactly WIDE_BLOCK_COUNT blocks.
    if (shape == DocumentShape::wide) {
        for (std::size_t i = 0; i < WIDE_BLOCK_COUNT; ++i) {
            add_block(out, first);
            gen.wide_block(out, i);
        }
    } else {
        // first forces at least one block even when the header alone passes fill_to, so the blocks
        // array is never empty.
        while (first || out.size() < fill_to) {
            add_block(out, first);
            switch (shape) {
                case DocumentShape::text_heavy:
                    gen.text_heavy_markdown(out, 40);
                    break;
                case DocumentShape::number_heavy:
                    if (gen.rng.chance(10)) {
                        gen.kpis(out, true);
                    } else {
                        gen.table(out, 50, 8, true);
                    }
                    break;
                case DocumentShape::deep:
                    gen.deep_chain(out);
                    break;
                default:
                    gen.report_block(out, 3);
                    break;
            }
        }
    }
    out += TAIL;
    return out;
}

}  // namespace

std::string generate_document(DocumentShape shape, std::uint64_t seed) {
    // Uses the shape's own target; generate_report below takes the size from its caller instead.
    return generate(shape, SHAPES[static_cast<std::size_t>(shape)].target_bytes, seed);
}

std::string generate_report(std::size_t target_bytes, std::uint64_t seed) {
    // The large shape falls to the default case, so a report of any size is made of
    // report_block(out, 3) blocks.
    return generate(DocumentShape::large, target_bytes, seed);
}

}  // namespace tavrok::bench
