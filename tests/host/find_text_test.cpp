// What the search bar says about the matches.
#include "host/core/find_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrok {
namespace {

TEST(FindText, SaysHowManyMatchesOrThatThereAreNone) {
    EXPECT_EQ(match_count_text(0), "Bulunamadı");
    EXPECT_EQ(match_count_text(1), "1 eşleşme");
    EXPECT_EQ(match_count_text(37), "37 eşleşme");
    EXPECT_EQ(match_count_text(MAX_FIND_MATCHES), "1000 eşleşme");
    // The view reports more matches than it was asked to count as its largest number.
    EXPECT_EQ(match_count_text(MAX_FIND_MATCHES + 1), "1000+ eşleşme");
    EXPECT_EQ(match_count_text(std::numeric_limits<unsigned>::max()), "1000+ eşleşme");
}

}  // namespace
}  // namespace tavrok
