// A web process that ends now and then is replaced; one that ends a third time within a minute
// means the document brings the engine down.
#include "host/core/engine_ends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavrok {
namespace {

constexpr std::int64_t SECOND = 1'000'000;

TEST(EngineEnds, TheThirdEndWithinAMinuteMeansItKeepsEnding) {
    struct Case {
        std::vector<std::int64_t> ends;  // seconds
        bool keeps_ending;               // after the last one
    };
    const Case cases[] = {
        {{0}, false},
        {{0, 1}, false},
        {{0, 1, 2}, true},
        {{0, 30, 59}, true},
        {{0, 30, 60}, false},  // the first is a minute old by the third
        {{0, 1, 70, 71}, false},
        {{0, 1, 70, 71, 72}, true},
        {{0, 1, 2, 3}, true},  // and goes on meaning it while the ends go on
    };
    for (const Case& c : cases) {
        EngineEnds ends;
        bool keeps_ending = false;
        for (std::int64_t second : c.ends) keeps_ending = record_engine_end(ends, second * SECOND);
        EXPECT_EQ(keeps_ending, c.keeps_ending) << ::testing::PrintToString(c.ends);
    }
}

}  // namespace
}  // namespace tavrok
