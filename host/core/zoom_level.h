// The web view's zoom steps: what Ctrl+plus, Ctrl+minus and Ctrl+scroll move between.
#pragma once

namespace tavrok {

inline constexpr double MIN_ZOOM_LEVEL = 0.5;
inline constexpr double MAX_ZOOM_LEVEL = 3.0;
inline constexpr double DEFAULT_ZOOM_LEVEL = 1.0;

// The next step above `level`; the largest step stays where it is.
double zoom_in(double level);

// The next step below `level`; the smallest step stays where it is.
double zoom_out(double level);

}  // namespace tavrok
