#include "host/core/zoom_level.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrok {

namespace {

// Finer steps around the natural size, where small changes matter most.
constexpr std::array ZOOM_STEPS = {
    MIN_ZOOM_LEVEL, 0.67, 0.8, 0.9, DEFAULT_ZOOM_LEVEL, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5,
    MAX_ZOOM_LEVEL,
};

// The view gives back its level as it stored it; a level within this of a step is that step.
constexpr double SAME_STEP = 0.005;

// A level outside the bounds counts as the nearest bound; one that is not a number as the
// natural size.
double usable(double level) {
    return std::isnan(level) ? DEFAULT_ZOOM_LEVEL
                             : std::clamp(level, MIN_ZOOM_LEVEL, MAX_ZOOM_LEVEL);
}

}  // namespace

double zoom_in(double level) {
    level = usable(level);
    for (double step : ZOOM_STEPS) {
        if (step > level + SAME_STEP) return step;
    }
    return MAX_ZOOM_LEVEL;
}

double zoom_out(double level) {
    level = usable(level);
    for (auto step = ZOOM_STEPS.rbegin(); step != ZOOM_STEPS.rend(); ++step) {
        if (*step < level - SAME_STEP) return *step;
    }
    return MIN_ZOOM_LEVEL;
}

}  // namespace tavrok
