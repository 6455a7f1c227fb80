/*
 * Turns a figure's data into axis ranges and picks tick steps and the digits their labels need.
 * home_view gathers pointers to the x and y vectors of the figure's parts, without copying them,
 * and padded_limits reduces each axis to one range. scientific_decimals builds on decimals_for by
 * first scaling the step to its mantissa. The functions share no state, so they can be called in
 * any order.
 */
#include "graphs/core/plot_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace convdiag {

std::optional<std::pair<double, double>>
padded_limits(const std::vector<const std::vector<double>*>& values) {
    // Four lanes, each a chain of its own, so that the comparisons of a followed table's
    // hundred thousand values run side by side. v - v is 0 for a finite v only. Which of
    // equal values (0 and -0) wins does not show in the limits returned.
    constexpr double none = std::numeric_limits<double>::infinity();
    double lows[4] = {none, none, none, none}, highs[4] = {-none, -none, -none, -none};
    for (const std::vector<double>* list : values) {
        const double* v = list->data();
        const std::size_t n = list->size();
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
            for (std::size_t k = 0; k < 4; ++k) {
                const bool finite = v[i + k] - v[i + k] == 0;
                lows[k] = finite && v[i + k] < lows[k] ? v[i + k] : lows[k];
                highs[k] = finite && v[i + k] > highs[k] ? v[i + k] : highs[k];
            }
        for (; i < n; ++i) {
            const bool finite = v[i] - v[i] == 0;
            lows[0] = finite && v[i] < lows[0] ? v[i] : lows[0];
            highs[0] = finite && v[i] > highs[0] ? v[i] : highs[0];
        }
    }
    double low = std::min({lows[0], lows[1], lows[2], lows[3]});
    double high = std::max({highs[0], highs[1], highs[2], highs[3]});
    // Still inverted infinities: no list held a finite value.
    if (low > high)
        return std::nullopt;
    const double margin = (high - low) * data_margin;
    low -= margin;
    high += margin;
    // Relative, so nearly equal values count as one at any magnitude. A lone 200 becomes 190 to
    // 210; abs keeps the widening outward for negatives.
    if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
        if (high == 0 && low == 0)
            return std::pair{-data_margin, data_margin};
        low -= data_margin * std::abs(low);
        high += data_margin * std::abs(high);
    }
    return std::pair{low, high};
}

FigureView home_view(const FigureDescription& figure) {
    std::vector<const std::vector<double>*> xs, ys;
    for (const SeriesPart& part : figure.parts) {
        xs.push_back(&part.x);
        ys.push_back(&part.y);
    }
    // Each axis is reduced alone, so a point with a finite x and a NaN y still widens the x range.
    const auto x = padded_limits(xs).value_or(std::pair{0.0, 1.0});
    const auto y = padded_limits(ys).value_or(std::pair{0.0, 1.0});
    return {x.first, x.second, y.first, y.second};
}

double nice_step(double span, int intervals) {
    const double raw = span / std::max(1, intervals);
    // The negated test also catches NaN, which log10 below could not handle.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // The slack keeps a rounding error from skipping to the next mantissa. Span 12 in 5 intervals:
    // raw 2.4 gives 2.5.
    for (double mantissa : {1.0, 2.0, 2.5, 5.0})
        if (mantissa * magnitude >= raw * (1 - 1e-9))
            return mantissa * magnitude;
    return 10 * magnitude;
}

int decimals_for(double step) {
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        // The tolerance is relative, so a tiny step is not taken for 0: 0.25 fails at 0 and 1
        // decimals and passes at 2, as 25.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled)
            return decimals;
    }
    return 12;
}

int scientific_decimals(double step, double largest) {
    if (!(step > 0) || !std::isfinite(step) || !(largest > 0) || !std::isfinite(largest))
        return 0;
    const double step_exponent = std::floor(std::log10(step));
    // Step 2.5e6 up to 2e7: one decade below plus one decimal of 2.5 gives 2 digits, as in
    // 1.75e+07.
    const int below = static_cast<int>(std::floor(std::log10(largest)) - step_exponent);
    // 2.5e+247 apart needs one digit more than 2e+247.
    const int digits = std::max(0, below) + decimals_for(step / std::pow(10.0, step_exponent));
    return std::min(digits, 6);
}

} // namespace convdiag
