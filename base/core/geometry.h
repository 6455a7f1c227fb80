#pragma once

// Plain geometry in device pixels (y grows downwards), shared by the legend placement and
// the drawing of curves.

#include <optional>
#include <utility>

namespace convdiag {

/// A point in device pixels.
struct PixelPoint {
    double x = 0, y = 0;
};

/// An axis-aligned box in device pixels, left <= right and top <= bottom.
struct PixelBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

/// Returns the parameters t0 <= t1 (0 at `a`, 1 at `b`) of the part of the segment from `a`
/// to `b` inside the closed `box`, or nothing when it misses the box (Liang-Barsky).
std::optional<std::pair<double, double>> clip_segment(const PixelBox& box, PixelPoint a,
                                                      PixelPoint b);

} // namespace convdiag
