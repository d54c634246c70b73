// The zoom steps between their bounds.
#include "host/core/zoom_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace tavrok {
namespace {

// Climbs from the minimum with zoom_in and requires every step to grow. The cap of 50 ends the
// loop if zoom_in never reaches the maximum.
TEST(ZoomLevel, StepsUpAndDownBetweenTheBoundsAndStopsThere) {
    std::vector<double> steps = {MIN_ZOOM_LEVEL};
    while (steps.back() < MAX_ZOOM_LEVEL && steps.size() < 50) {
        const double next = zoom_in(steps.back());
        ASSERT_GT(next, steps.back());
        steps.push_back(next);
    }
    // The climb must land exactly on the maximum, not step past it.
    EXPECT_EQ(steps.back(), MAX_ZOOM_LEVEL);
    EXPECT_NE(std::find(steps.begin(), steps.end(), DEFAULT_ZOOM_LEVEL), steps.end())
        << "Ctrl+0's natural size is one of the steps";
    // zoom_out must retrace the same steps one by one.
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(zoom_out(steps[i]), steps[i - 1]);
    EXPECT_EQ(zoom_in(MAX_ZOOM_LEVEL), MAX_ZOOM_LEVEL);
    EXPECT_EQ(zoom_out(MIN_ZOOM_LEVEL), MIN_ZOOM_LEVEL);
}

// Off-step levels snap. A level just off a step counts as that step, so 1.003 acts as 1.0. A level
// between steps moves to the neighbouring step in the asked direction, so zoom_out(1.05) is 1.0.
// Levels past the bounds, infinity included, act as the nearer bound, and NaN acts as the default
// level.
TEST(ZoomLevel, LevelsBetweenStepsOutsideTheBoundsOrNotANumber) {
    struct Case {
        double level, in, out;
    };
    const Case cases[] = {
        {1.003, zoom_in(1.0), zoom_out(1.0)},  // a step as the view gives it back, slightly off
        {1.05, zoom_in(1.0), 1.0},
        {9.0, MAX_ZOOM_LEVEL, zoom_out(MAX_ZOOM_LEVEL)},
        {-1.0, zoom_in(MIN_ZOOM_LEVEL), MIN_ZOOM_LEVEL},
        {std::numeric_limits<double>::infinity(), MAX_ZOOM_LEVEL, zoom_out(MAX_ZOOM_LEVEL)},
        {std::numeric_limits<double>::quiet_NaN(), zoom_in(DEFAULT_ZOOM_LEVEL),
         zoom_out(DEFAULT_ZOOM_LEVEL)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoom_in(c.level), c.in) << c.level;
        EXPECT_EQ(zoom_out(c.level), c.out) << c.level;
    }
}

}  // namespace
}  // namespace tavrok
