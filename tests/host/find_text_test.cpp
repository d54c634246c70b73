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

TEST(FindText, SaysWhichMatchIsTheCurrentOne) {
    struct Case {
        unsigned current;
        unsigned count;
        const char* text;
    };
    for (const Case& c : {
             Case{1, 1, "1 / 1"},
             Case{3, 12, "3 / 12"},
             Case{12, 12, "12 / 12"},
             Case{1000, 1000, "1000 / 1000"},
             Case{7, MAX_FIND_MATCHES + 1, "7 / 1000+"},
             // Matches past the counted ones can still be stepped to.
             Case{1500, std::numeric_limits<unsigned>::max(), "1500 / 1000+"},
             // Unknown: the bare count.
             Case{0, 5, "5 eşleşme"},
             Case{6, 5, "5 eşleşme"},
             Case{0, 0, "Bulunamadı"},
             Case{1, 0, "Bulunamadı"},
         }) {
        EXPECT_EQ(match_position_text(c.current, c.count), c.text)
            << c.current << " of " << c.count;
    }
}

}  // namespace
}  // namespace tavrok
