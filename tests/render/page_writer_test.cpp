#include "render/page_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tavrok {
namespace {

// Pieces of every length a page is made of, from single bytes to runs far beyond any room made
// ahead of them, so that the string grows again and again while the writer holds a cursor into it.
std::vector<std::string> pieces() {
    std::mt19937 random(20261214);
    std::vector<std::string> made;
    for (int i = 0; i < 2000; ++i) {
        const std::size_t length = i % 97 == 0 ? 5000 + random() % 20000 : random() % 40;
        std::string piece(length, '\0');
        for (char& c : piece) c = static_cast<char>('a' + random() % 26);
        made.push_back(std::move(piece));
    }
    return made;
}

TEST(PageWriter, LeavesExactlyWhatWasWrittenAfterWhatTheStringHeld) {
    std::string expected = "before|";
    std::string page = expected;
    {
        PageWriter writer(page, 0);
        for (const std::string& piece : pieces()) {
            writer.append(piece);
            writer.append('|');
            expected += piece + '|';
            // A number's room, partly used, as a number's text uses it.
            char* const w = writer.room(64);
            std::fill(w, w + 64, '#');
            writer.advance(w + 3);
            expected += "###";
        }
        EXPECT_EQ(writer.written(), expected);
    }
    EXPECT_EQ(page, expected);
}

TEST(PageWriter, HandsOnPiecesAndWritesOnFromTheStartOfItsBuffer) {
    std::string page;
    std::string handed;
    std::string expected;
    const PageDrain drain = [&](std::span<char> piece) {
        handed.append(piece.data(), piece.size());
    };
    {
        PageWriter writer(page, 100);
        int k = 0;
        for (const std::string& piece : pieces()) {
            writer.append(piece);
            expected += piece;
            if (++k % 50 == 0) {
                writer.drain_to(drain);
                EXPECT_EQ(writer.size(), 0u);
            }
        }
    }
    // What was written after the last piece handed on stays in the string.
    EXPECT_EQ(handed + page, expected);
    EXPECT_LT(page.size(), expected.size());
}

}  // namespace
}  // namespace tavrok
