/*
 * Picks the points of a curve that a vector file must hold, and decides when labels become an
 * image. One pass over the points applies two independent rules that set flags in the same list:
 * each run in one pixel column keeps its outline, and each pixel keeps its first marker. A final
 * scan collects the flagged indices, which makes them ascending and free of repeats.
 */
#include "graphs/core/vector_thinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace convdiag {
namespace {

// The column of a point left or right of the widened view, and of a gap.
constexpr std::int64_t left_of_view = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t right_of_view = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t gap = right_of_view - 1;

} // namespace

std::vector<std::size_t> thin_for_device(std::span<const double> x, std::span<const double> y,
                                         AxisToDevice x_map, AxisToDevice y_map,
                                         const PixelBox& view, double reach) {
    const std::size_t n = std::min(x.size(), y.size());
    const PixelBox area{view.left - reach, view.top - reach, view.right + reach,
                        view.bottom + reach};
    // One bit per device pixel of the area: whether a marker was kept there.
    const auto cells_x = static_cast<std::int64_t>(std::max(0.0, std::ceil(area.width()))) + 1;
    // Rows are counted from area.top itself and need no spare cell. Columns are counted from the
    // whole pixel below area.left: an area from 0.5 to 10.5 is 10 wide but touches columns 0 to
    // 10, hence the extra one.
    const auto cells_y = static_cast<std::int64_t>(std::max(0.0, std::ceil(area.height())));
    std::vector<bool> marked(static_cast<std::size_t>(cells_x * cells_y));
    std::vector<char> keep(n, 0);

    std::size_t run_first = 0, run_low = 0, run_high = 0;
    double low_y = 0, high_y = 0;
    std::int64_t run_column = gap;
    auto end_run = [&](std::size_t last) {
        keep[run_first] = keep[run_low] = keep[run_high] = keep[last] = 1;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x_map(x[i]);
        const double dy = y_map(y[i]);
        std::int64_t column = gap;
        // Tested first because a NaN fails both comparisons below and would reach the conversion
        // to an integer, which is undefined for it.
        if (!std::isnan(dx) && !std::isnan(dy)) {
            if (dx < area.left)
                column = left_of_view;
            else if (dx >= area.right)
                column = right_of_view;
            else
                // Columns of the device's own pixels, counted from the area's left edge.
                column = static_cast<std::int64_t>(std::floor(dx) - std::floor(area.left));
        }
        // A gap ends the run even after another gap, so each one is a run of its own and is kept;
        // joined, only the outer ones would be.
        if (i == 0 || column != run_column || column == gap) {
            if (i > 0)
                end_run(i - 1);
            run_first = run_low = run_high = i;
            low_y = high_y = dy;
            run_column = column;
        } else if (dy < low_y) {
            run_low = i;
            low_y = dy;
        } else if (dy > high_y) {
            run_high = i;
            high_y = dy;
        }
        // Points above or below the area have already counted towards their run's lowest and
        // highest, so the stroke still leaves the view; only their markers are dropped.
        if (column == gap || column == left_of_view || column == right_of_view || dy < area.top ||
            dy >= area.bottom)
            continue;
        const auto row = static_cast<std::int64_t>(std::floor(dy - area.top));
        const auto cell = static_cast<std::size_t>(row * cells_x + column);
        if (!marked[cell]) {
            marked[cell] = true;
            keep[i] = 1;
        }
    }
    if (n > 0)
        end_run(n - 1);

    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(i);
    return kept;
}

bool labels_as_image(std::size_t labels_in_view, double axes_square_inches) {
    // Axes of 10 by 6 inches allow 38709.6 labels: 38,709 stay text, 38,710 become an image.
    return static_cast<double>(labels_in_view) >
           max_text_labels_per_square_inch * std::max(0.0, axes_square_inches);
}

} // namespace convdiag
