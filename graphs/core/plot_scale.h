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

/// The magnitude from which an axis writes its tick labels in scientific notation
/// ("2.5e+248"): in plain digits a value near 1e248 takes 249 of them, and no axis holds
/// that. Below it, which covers every displacement, rotation, percentage and step count,
/// the labels are plain numbers.
inline constexpr double scientific_ticks_from = 1e7;

/// Returns the digits after the point of the mantissa that tell the ticks of an axis
/// apart, `step` apart, the largest of them `largest` in magnitude (at most 6), when they
/// are written in scientific notation.
int scientific_decimals(double step, double largest);

} // namespace convdiag
