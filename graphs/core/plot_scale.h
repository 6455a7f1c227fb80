#pragma once

#include "graphs/core/figure.h"

#include <optional>
#include <utility>
#include <vector>

namespace convdiag {

/// Empty space beyond the data on each side, as a fraction of the data span.
inline constexpr double data_margin = 0.05;

/// The largest magnitude a figure can show. QCustomPlot refuses an axis range that
/// reaches 1e250 or is that wide, and keeps the axes it had: the data would vanish from an
/// empty frame. Values within this bound stay inside that limit with the data margins.
inline constexpr double largest_drawn_value = 1e249;

/// The visible ranges of both axes.
struct FigureView {
    double x_lower = 0, x_upper = 1, y_lower = 0, y_upper = 1;
    friend bool operator==(const FigureView&, const FigureView&) = default;
};

/// Returns the limits of the finite values of `values` with data_margin free on each
/// side, or nothing when there is no finite value. A single value is widened by
/// data_margin of itself, and zero alone gives -data_margin to data_margin.
std::optional<std::pair<double, double>>
padded_limits(const std::vector<const std::vector<double>*>& values);

/// Returns the view that shows all points of `figure` with 5 % of the data span free on
/// each side; a single value is widened by 5 % of itself, and no data at all shows 0 to 1.
FigureView home_view(const FigureDescription& figure);

/// Returns the smallest tick step of 1, 2, 2.5 or 5 times a power of ten that divides
/// `span` into at most `intervals` intervals (1 for a span that is not positive and finite).
double nice_step(double span, int intervals);

/// Returns the decimals that write every multiple of `step` exactly (at most 12).
int decimals_for(double step);

} // namespace convdiag
