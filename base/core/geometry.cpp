/*
 * Clips a segment to a box by narrowing one parameter interval against the four edges in turn.
 */
#include "base/core/geometry.h"

#include <algorithm>

namespace convdiag {

std::optional<std::pair<double, double>> clip_segment(const PixelBox& box, PixelPoint a,
                                                      PixelPoint b) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        // A NaN parameter (from a NaN coordinate) compares false and changes nothing.
        const double t = q[i] / p[i];
        // Negative p means the segment enters across this edge, positive that it leaves. With x
        // from -5 to 15 and a box from 0 to 10, t0 becomes 5/20 = 0.25 and t1 15/20 = 0.75.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{t0, t1};
}

} // namespace convdiag
