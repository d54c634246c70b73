// Where a page is written while it is rendered: straight into its final buffer at a cursor.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tavrok {

// Takes the page's bytes so far while a page is rendered (see render_document_into), so that a
// large page is never held whole. The receiver may change the bytes in place, as the page's
// UTF-8 form does, but not keep them: the buffer is written over next.
using PageDrain = std::function<void(std::span<char> piece)>;

// Appends to a string through a cursor into room made ahead of it, so that each piece of the
// page is a plain copy: a string's own append checks, moves its end and closes it for every
// piece, and a page is made of millions of pieces (tags, texts, numbers).
//
// The room is made by sizing the string once beyond what is expected (the bytes are
// zero-filled once, and overwritten as the page is written), and again, doubled, whenever a
// write needs more. The string holds the page's bytes and the unused room until the writer is
// done; the destructor cuts it to what was written.
class PageWriter {
  public:
    // Writes after what `target` holds; `expected` is how many bytes are likely to follow.
    PageWriter(std::string& target, std::size_t expected);
    ~PageWriter();
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Room for at least `bytes` at the cursor: write there, then move the cursor with `advance`.
    char* room(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - cursor_) < bytes) grow(bytes);
        return cursor_;
    }
    void advance(char* to) { cursor_ = to; }

    void append(std::string_view text) {
        char* const w = room(text.size());
        copy(w, text.data(), text.size());
        cursor_ = w + text.size();
    }
    void append(char c) {
        *room(1) = c;
        ++cursor_;
    }

    // The string's bytes up to the cursor: all that was written since it was empty, or since
    // it was last drained or cleared.
    std::size_t size() const { return static_cast<std::size_t>(cursor_ - target_.data()); }
    std::string_view written() const { return {target_.data(), size()}; }

    // Writes on from the buffer's start, over what was written.
    void clear() { cursor_ = target_.data(); }

    // Hands everything written so far to `drain` and writes on from the buffer's start.
    void drain_to(const PageDrain& drain);

  private:
    void grow(std::size_t bytes);

    // Most pieces are short: two overlapping moves of a fixed size copy them, where a copy of
    // varying size is a call.
    static void copy(char* w, const char* from, std::size_t n) {
        if (n >= 8 && n <= 16) {
            std::memcpy(w, from, 8);
            std::memcpy(w + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(w, from, 4);
            std::memcpy(w + n - 4, from + n - 4, 4);
        } else if (n > 0 && n < 4) {
            w[0] = from[0];
            w[n / 2] = from[n / 2];
            w[n - 1] = from[n - 1];
        } else if (n != 0) {
            std::memcpy(w, from, n);
        }
    }

    std::string& target_;
    char* cursor_;
    char* end_;
};

}  // namespace tavrok
