// parse_json: a strict, iterative, all-or-nothing reader of one JSON value.
//
// The tree lives in the document's arena; texts without escapes are views into the source, and
// texts with escapes are decoded in place inside the source (a decoded text is never longer than
// its escaped form), so a parse allocates only arena blocks and its scratch stacks.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fast_float/fast_float.h>

#include "format/json_value.h"

namespace tavrok {
namespace {

constexpr std::size_t MAX_COUNT = std::numeric_limits<std::uint32_t>::max();
// Arena blocks stay below the size at which the allocator maps fresh pages from the system, so
// that the memory of one parse is reused by the next; a larger request gets a block of its own.
constexpr std::size_t BLOCK_SIZE = 64 * 1024;
// Decimal digits that always fit into 64 bits.
constexpr int MAX_DIGITS = 19;
constexpr std::uint64_t INTEGER_POWERS[] = {1,       10,        100,        1'000,      10'000,
                                            100'000, 1'000'000, 10'000'000, 100'000'000};

struct Frame {
    std::size_t start;  // first entry of this container on its scratch stack
    bool object;
};

JsonValue make_number(double d) {
    JsonValue v;
    v.kind = JsonKind::number;
    v.number = d;
    return v;
}

JsonValue make_text(const char* text, std::size_t size) {
    JsonValue v;
    v.kind = JsonKind::text;
    v.count = static_cast<std::uint32_t>(size);
    v.text = text;
    return v;
}

JsonValue make_boolean(bool b) {
    JsonValue v;
    v.kind = JsonKind::boolean;
    v.boolean = b;
    return v;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// How many of the eight bytes of a word, read in memory order on a little-endian machine, are
// digits before the first byte that is not.
[[gnu::always_inline]] inline int leading_digits(std::uint64_t word) {
    const std::uint64_t t = word ^ 0x3030303030303030u;  // digits become 0..9
    const std::uint64_t not_digit =
        (((t & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | t) & 0x8080808080808080u;
    return std::countr_zero(not_digit) / 8;
}

// The value of the first `count` (1 to 8) digits of a word read as by leading_digits: the digits
// are moved to the end of the word behind leading zeros, then combined pairwise.
[[gnu::always_inline]] inline std::uint64_t digits_value(std::uint64_t word, int count) {
    if (count < 8) {
        word = (word << (8 * (8 - count))) | (0x3030303030303030u >> (8 * count));
    }
    constexpr std::uint64_t mask = 0x000000FF000000FFu;
    constexpr std::uint64_t mul1 = 100 + (1'000'000ull << 32);
    constexpr std::uint64_t mul2 = 1 + (10'000ull << 32);
    word -= 0x3030303030303030u;
    word = word * 10 + (word >> 8);
    return (((word & mask) * mul1) + (((word >> 16) & mask) * mul2)) >> 32;
}

// A decimal number as it is read: its first significant digits and the power of ten that they
// are to be scaled by.
struct Decimal {
    std::uint64_t mantissa = 0;
    int digits = 0;        // significant digits held in mantissa
    long exponent = 0;     // power of ten
    bool inexact = false;  // a non-zero digit did not fit into mantissa
};

// Reads a run of digits of the integer part or of the fraction into `d`; gives the position
// after it (the same position when there is no digit).
template <bool FRACTION>
[[gnu::always_inline]] inline const char* digit_run(const char* p, const char* end, Decimal& d) {
    if (d.mantissa == 0) {
        // Leading zeros of a fraction only move the point.
        const char* const zeros = p;
        while (p != end && *p == '0') ++p;
        if (FRACTION) d.exponent -= p - zeros;
    }
    const char* const significant = p;
    if constexpr (std::endian::native == std::endian::little) {
        // Up to eight digits per step, without a branch per digit.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const int count = leading_digits(word);
            if (count == 0 || d.digits + count > MAX_DIGITS) break;
            d.mantissa = d.mantissa * INTEGER_POWERS[count] + digits_value(word, count);
            d.digits += count;
            p += count;
            if (count < 8) break;
        }
    }
    while (d.digits < MAX_DIGITS && p != end && is_digit(*p)) {
        d.mantissa = d.mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        ++d.digits;
    }
    if (FRACTION) d.exponent -= p - significant;
    // Digits beyond what 64 bits hold: an integer part's still move the point.
    const char* const rest = p;
    while (p != end && is_digit(*p)) d.inexact |= *p++ != '0';
    if (!FRACTION) d.exponent += p - rest;
    return p;
}

// The powers of ten that a double holds exactly.
constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest integer below which every integer is a double.
constexpr std::uint64_t EXACT_INTEGERS = std::uint64_t{1} << 53;

// Reads one number starting at `p`: its grammar, its first 19 significant digits and its decimal
// exponent in one pass. Gives the position after the number, or null when the text there is not
// a number.
//
// The conversion to the nearest double is the library's (fast_float, the same method the
// standard library uses, tested upstream against the exact conversion). Two things stay here:
// the grammar, since the library also takes forms that JSON forbids ("1.", ".5", "01", "inf");
// and the digits read on the way, which the library converts without reading them a second time,
// and which settle most numbers of a manifest (whole numbers and short decimals) with one exact
// multiplication or division.
const char* read_number(const char* const start, const char* const end, double& value) {
    const char* p = start;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p == end) return nullptr;
    Decimal d;
    if (*p == '0') {
        ++p;
    } else if (!is_digit(*p)) {
        return nullptr;
    } else {
        p = digit_run<false>(p, end, d);
    }
    if (p != end && *p == '.') {
        ++p;
        const char* const fraction = p;
        p = digit_run<true>(p, end, d);
        if (p == fraction) return nullptr;
    }
    if (p != end && (*p | 0x20) == 'e') {
        ++p;
        bool exp_negative = false;
        if (p != end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
        if (p == end || !is_digit(*p)) return nullptr;
        long written = 0;
        do {
            written = std::min(written * 10 + (*p++ - '0'), 1'000'000'000L);
        } while (p != end && is_digit(*p));
        d.exponent += exp_negative ? -written : written;
    }
    if (!d.inexact && d.mantissa < EXACT_INTEGERS && d.exponent >= -22 && d.exponent <= 22) {
        // Both operands are exact, so the one rounding of the operation is the nearest double.
        const auto mantissa = static_cast<double>(d.mantissa);
        const double magnitude = d.exponent < 0 ? mantissa / EXACT_POWERS_OF_TEN[-d.exponent]
                                                : mantissa * EXACT_POWERS_OF_TEN[d.exponent];
        value = negative ? -magnitude : magnitude;
        return p;
    }
    // Out of range it gives infinity or zero with the number's sign, as the value rules ask.
    if (!d.inexact) {
        using Double = fast_float::binary_format<double>;
        const fast_float::adjusted_mantissa rounded =
            fast_float::compute_float<Double>(d.exponent, d.mantissa);
        // A negative power tells that the digits lie too close to the middle between two doubles
        // for this method; the library's full conversion below settles it.
        if (rounded.power2 >= 0) {
            fast_float::to_float(negative, rounded, value);
            return p;
        }
    }
    const fast_float::from_chars_result read = fast_float::from_chars(start, p, value);
    if (read.ptr != p || read.ec != std::errc{}) return nullptr;
    return p;
}

// One comparison settles the bytes above ' ', which are what mostly follows a token; a bit test
// settles the rest.
bool is_json_space(char c) {
    constexpr std::uint64_t SPACES =
        (std::uint64_t{1} << ' ') | (1u << '\n') | (1u << '\r') | (1u << '\t');
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((SPACES >> byte) & 1) != 0;
}

// Value of a hexadecimal digit, or -1.
constexpr int hex_digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Four hexadecimal digits at p as one code unit, or -1.
long hex4(const char* p) {
    int a = hex_digit(p[0]), b = hex_digit(p[1]), c = hex_digit(p[2]), d = hex_digit(p[3]);
    if ((a | b | c | d) < 0) return -1;
    return (a << 12) | (b << 8) | (c << 4) | d;
}

// Skips bytes that stand for themselves inside a string: everything but the quotation mark,
// the backslash and control characters. Sixteen bytes per step on machines with SSE2 (every
// x86-64), eight elsewhere, while they are all plain.
char* skip_plain(char* p, char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i slash = _mm_set1_epi8('\\');
    const __m128i last_control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A byte is a control character when the unsigned minimum with 0x1F leaves it unchanged.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, last_control), x);
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, slash)), control);
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    while (end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t quote = x ^ (ones * '"');
        const std::uint64_t slash = x ^ (ones * '\\');
        const std::uint64_t hits =
            ((quote - ones) & ~quote) | ((slash - ones) & ~slash) | ((x - ones * 0x20) & ~x);
        if (hits & highs) {
            // The lowest flagged byte is always a real one (a borrow only reaches the bytes above
            // it), so on a little-endian machine the scan ends there without a byte loop.
            if constexpr (std::endian::native == std::endian::little) {
                return p + std::countr_zero(hits & highs) / 8;
            }
            break;
        }
        p += 8;
    }
    while (p != end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++p;
    }
    return p;
}

// Writes one code point (a lone surrogate included) in its generalized UTF-8 form.
char* put_code_point(char* w, std::uint32_t cp) {
    if (cp < 0x80) {
        *w++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *w++ = static_cast<char>(0xC0 | (cp >> 6));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (cp >> 12));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (cp >> 18));
        *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return w;
}

}  // namespace

struct JsonParser {
    explicit JsonParser(JsonDocument& doc, char* begin, char* end)
        : doc_(doc), p_(begin), end_(end) {
        values_.reserve(256);
        members_.reserve(256);
        frames_.reserve(64);
    }

    // Hands the source over to the document once the tree that views it is complete.
    void keep(std::unique_ptr<std::string> source) { doc_.source_ = std::move(source); }

    // Where run() stopped when it failed, and why.
    JsonProblem problem() const { return problem_; }
    const char* failed_at() const { return failed_at_; }

    bool run() {
        JsonValue v;
        for (;;) {
            // A value starts here.
            skip_space();
            if (p_ == end_) return fail(JsonProblem::value_expected, p_);
            switch (*p_) {
                case '{':
                case '[': {
                    const bool object = *p_ == '{';
                    if (frames_.size() >= MAX_JSON_DEPTH) return fail(JsonProblem::too_deep, p_);
                    ++p_;
                    skip_space();
                    if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                        ++p_;
                        v = JsonValue{};
                        if (object) {
                            v.kind = JsonKind::object;
                            v.members = nullptr;
                        } else {
                            v.kind = JsonKind::list;
                            v.items = nullptr;
                        }
                        break;
                    }
                    frames_.push_back({object ? members_.size() : values_.size(), object});
                    if (object && !member_name()) return false;
                    continue;
                }
                case '"':
                    ++p_;
                    if (!text(v)) return false;
                    break;
                case 't':
                    if (!literal("true", 4)) return fail(JsonProblem::bad_literal, p_);
                    v = make_boolean(true);
                    break;
                case 'f':
                    if (!literal("false", 5)) return fail(JsonProblem::bad_literal, p_);
                    v = make_boolean(false);
                    break;
                case 'n':
                    if (!literal("null", 4)) return fail(JsonProblem::bad_literal, p_);
                    v = JsonValue{};
                    v.kind = JsonKind::null;
                    break;
                default:
                    if (!number(v)) return false;
            }
            // The value is complete: hand it to its container, closing every container that
            // ends right after it.
            for (;;) {
                if (frames_.empty()) {
                    doc_.root_ = v;
                    skip_space();
                    return p_ == end_ || fail(JsonProblem::text_after_value, p_);
                }
                const Frame frame = frames_.back();
                if (frame.object) {
                    members_.back().value = v;
                } else {
                    values_.push_back(v);
                }
                skip_space();
                if (p_ == end_) return fail(after_element(frame), p_);
                const char c = *p_++;
                if (c == ',') {
                    if (frame.object && !member_name()) return false;
                    break;
                }
                if (c != (frame.object ? '}' : ']')) return fail(after_element(frame), p_ - 1);
                if (!close(frame, v)) return fail(JsonProblem::too_large, p_ - 1);
                frames_.pop_back();
            }
        }
    }

  private:
    // Records why and where the parse stops; always false, for `return fail(...)`.
    [[gnu::cold]] bool fail(JsonProblem problem, const char* at) {
        problem_ = problem;
        failed_at_ = at;
        return false;
    }

    static JsonProblem after_element(const Frame& frame) {
        return frame.object ? JsonProblem::comma_or_brace_expected
                            : JsonProblem::comma_or_bracket_expected;
    }

    void skip_space() {
        while (p_ != end_ && is_json_space(*p_)) ++p_;
    }

    bool literal(const char* word, std::size_t size) {
        if (static_cast<std::size_t>(end_ - p_) < size || std::memcmp(p_, word, size) != 0) {
            return false;
        }
        p_ += size;
        return true;
    }

    // A member's name and its colon; the member waits on the stack for its value.
    bool member_name() {
        skip_space();
        if (p_ == end_ || *p_ != '"') return fail(JsonProblem::name_expected, p_);
        ++p_;
        JsonValue name;
        if (!text(name)) return false;
        skip_space();
        if (p_ == end_ || *p_ != ':') return fail(JsonProblem::colon_expected, p_);
        ++p_;
        members_.push_back({text_of(name), JsonValue{}});
        return true;
    }

    // The rest of a string after its opening quotation mark.
    bool text(JsonValue& out) {
        char* const start = p_;
        p_ = skip_plain(p_, end_);
        // Most texts hold no escape: they end at the first byte that is not plain.
        if (p_ != end_ && *p_ == '"') {
            const auto size = static_cast<std::size_t>(p_ - start);
            ++p_;
            if (size > MAX_COUNT) return fail(JsonProblem::too_large, start - 1);
            out = make_text(start, size);
            return true;
        }
        return escaped_text(out, start);
    }

    // The rest of a text from its first byte that is not plain, decoding escapes in place.
    [[gnu::noinline]] bool escaped_text(JsonValue& out, char* const start) {
        char* w = p_;
        for (;;) {
            if (p_ == end_) return fail(JsonProblem::unclosed_text, p_);
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c != '\\') return fail(JsonProblem::control_character, p_);
            if (end_ - p_ < 2) return fail(JsonProblem::unclosed_text, end_);
            const char kind = p_[1];
            p_ += 2;
            switch (kind) {
                case '"':
                case '\\':
                case '/':
                    *w++ = kind;
                    break;
                case 'b':
                    *w++ = '\b';
                    break;
                case 'f':
                    *w++ = '\f';
                    break;
                case 'n':
                    *w++ = '\n';
                    break;
                case 'r':
                    *w++ = '\r';
                    break;
                case 't':
                    *w++ = '\t';
                    break;
                case 'u': {
                    const long unit = end_ - p_ < 4 ? -1 : hex4(p_);
                    if (unit < 0) return fail(JsonProblem::bad_unicode_escape, p_ - 2);
                    p_ += 4;
                    std::uint32_t cp = static_cast<std::uint32_t>(unit);
                    // A high surrogate escape directly followed by a low one is one character.
                    if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' &&
                        p_[1] == 'u') {
                        const long low = hex4(p_ + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) +
                                 (static_cast<std::uint32_t>(low) - 0xDC00);
                            p_ += 6;
                        }
                    }
                    w = put_code_point(w, cp);
                    break;
                }
                default:
                    return fail(JsonProblem::bad_escape, p_ - 2);
            }
            char* const run = p_;
            p_ = skip_plain(p_, end_);
            std::memmove(w, run, static_cast<std::size_t>(p_ - run));
            w += p_ - run;
        }
        ++p_;
        const auto size = static_cast<std::size_t>(w - start);
        if (size > MAX_COUNT) return fail(JsonProblem::too_large, start - 1);
        out = make_text(start, size);
        return true;
    }

    bool number(JsonValue& out) {
        double value;
        const char* const after = read_number(p_, end_, value);
        if (after == nullptr) {
            return fail(
                *p_ == '-' || is_digit(*p_) ? JsonProblem::bad_number : JsonProblem::value_expected,
                p_);
        }
        p_ += after - p_;
        out = make_number(value);
        return true;
    }

    bool close(const Frame& frame, JsonValue& out) {
        out = JsonValue{};
        if (frame.object) {
            const std::size_t count = members_.size() - frame.start;
            if (count > MAX_COUNT) return false;
            auto* copy = static_cast<JsonMember*>(allocate(count * sizeof(JsonMember)));
            std::uninitialized_copy(members_.begin() + static_cast<std::ptrdiff_t>(frame.start),
                                    members_.end(), copy);
            members_.resize(frame.start);
            out.kind = JsonKind::object;
            out.count = static_cast<std::uint32_t>(count);
            out.members = copy;
        } else {
            const std::size_t count = values_.size() - frame.start;
            if (count > MAX_COUNT) return false;
            auto* copy = static_cast<JsonValue*>(allocate(count * sizeof(JsonValue)));
            std::uninitialized_copy(values_.begin() + static_cast<std::ptrdiff_t>(frame.start),
                                    values_.end(), copy);
            values_.resize(frame.start);
            out.kind = JsonKind::list;
            out.count = static_cast<std::uint32_t>(count);
            out.items = copy;
        }
        return true;
    }

    // Bytes from the arena; every request is a multiple of 8, so every result is aligned.
    void* allocate(std::size_t bytes) {
        if (bytes > left_) {
            if (bytes > BLOCK_SIZE / 4) {
                doc_.blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
                return doc_.blocks_.back().get();
            }
            doc_.blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(BLOCK_SIZE));
            free_ = doc_.blocks_.back().get();
            left_ = BLOCK_SIZE;
        }
        void* result = free_;
        free_ += bytes;
        left_ -= bytes;
        return result;
    }

    JsonDocument& doc_;
    char* p_;
    char* const end_;
    std::vector<JsonValue> values_;
    std::vector<JsonMember> members_;
    std::vector<Frame> frames_;
    std::byte* free_ = nullptr;
    std::size_t left_ = 0;
    JsonProblem problem_ = JsonProblem::value_expected;
    const char* failed_at_ = nullptr;
};

std::string_view json_problem_text(JsonProblem problem) {
    switch (problem) {
        case JsonProblem::value_expected:
            return "değer bekleniyor";
        case JsonProblem::name_expected:
            return "tırnak içinde üye adı bekleniyor";
        case JsonProblem::colon_expected:
            return "':' bekleniyor";
        case JsonProblem::comma_or_brace_expected:
            return "',' ya da '}' bekleniyor";
        case JsonProblem::comma_or_bracket_expected:
            return "',' ya da ']' bekleniyor";
        case JsonProblem::unclosed_text:
            return "metin kapanmıyor ('\"' bekleniyor)";
        case JsonProblem::control_character:
            return "metin içinde kaçışsız denetim karakteri";
        case JsonProblem::bad_escape:
            return "geçersiz kaçış dizisi";
        case JsonProblem::bad_unicode_escape:
            return "'\\u' ardından dört onaltılık rakam bekleniyor";
        case JsonProblem::bad_number:
            return "geçersiz sayı";
        case JsonProblem::bad_literal:
            return "true, false ya da null bekleniyor";
        case JsonProblem::text_after_value:
            return "değerden sonra fazla metin";
        case JsonProblem::too_deep:
            return "iç içe geçme çok derin";
        case JsonProblem::too_large:
            return "değer çok büyük";
    }
    return "değer bekleniyor";
}

Expected<JsonDocument, JsonError> parse_json(std::string text) {
    const std::size_t size = text.size();
    return parse_json(std::move(text), 0, size);
}

Expected<JsonDocument, JsonError> parse_json(std::string text, std::size_t begin, std::size_t end) {
    if (begin > end || end > text.size()) {
        return unexpected(JsonError{JsonProblem::value_expected, std::min(begin, text.size())});
    }
    JsonDocument doc;
    // The source sits on the heap so that views into it survive moves of the document.
    auto source = std::make_unique<std::string>(std::move(text));
    char* const data = source->data();
    JsonParser parser(doc, data + begin, data + end);
    if (!parser.run()) {
        return unexpected(
            JsonError{parser.problem(), static_cast<std::size_t>(parser.failed_at() - data)});
    }
    parser.keep(std::move(source));
    return doc;
}

}  // namespace tavrok
