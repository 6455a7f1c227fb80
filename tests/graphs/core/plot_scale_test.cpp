/*
 * Checks the arithmetic that turns data into axis limits, tick steps and tick label digits. Each
 * group of cases is a table of inputs and hand-worked results, run in one loop whose trace names
 * the failing case. The home view cases build a figure of a single part, while the limits are also
 * checked directly on bare lists of numbers.
 */
#include "graphs/core/plot_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace convdiag {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(PlotScale, NiceStepIsOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen) {
    struct Case {
        double span;
        int intervals;
        double expected;
    };
    // The step is span / intervals rounded up to the next nice number: 7 / 5 = 1.4 gives 2, and
    // 100 / 3 = 33.3 gives 50. Zero intervals count as one, and a span that is zero, negative or
    // not finite gives 1.
    const std::vector<Case> cases = {
        {10, 5, 2},   {10, 4, 2.5}, {1, 10, 0.1}, {7, 5, 2},  {0.3, 6, 0.05}, {100, 3, 50},
        {9.5, 1, 10}, {10, 0, 10},  {0, 5, 1},    {-4, 5, 1}, {nan, 5, 1},    {inf, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " in " << c.intervals);
        EXPECT_DOUBLE_EQ(nice_step(c.span, c.intervals), c.expected);
    }
}

TEST(PlotScale, DecimalsWriteEveryMultipleOfTheStep) {
    struct Case {
        double step;
        int expected;
    };
    // 0.25 needs two digits although 0.5 needs one. The count stops at 12, so 1e-13 gets 12.
    const std::vector<Case> cases = {{1, 0},    {50, 0},    {0.5, 1},    {2.5, 1},
                                     {0.25, 2}, {0.001, 3}, {0.0025, 4}, {1e-13, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(decimals_for(c.step), c.expected);
    }
}

TEST(PlotScale, ScientificLabelsTellTheirTicksApart) {
    struct Case {
        double step, largest;
        int expected;
    };
    // The digits follow the step measured in the largest tick's power of ten: 2.5e247 is 0.25 of
    // 1e248, hence two.
    const std::vector<Case> cases = {
        {1e248, 9e248, 0},      // 1e+248 ... 9e+248
        {2e247, 9.8e248, 1},    // 8.8e+248, 9.0e+248
        {2.5e247, 9.75e248, 2}, // 9.50e+248, 9.75e+248
        {1e6, 1.2e7, 1},        // 1.1e+07, 1.2e+07
        {1e300, 1e10, 0},       // a step larger than the ticks
        {1e5, 1e250, 6},        // never more than six digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " up to " << c.largest);
        EXPECT_EQ(scientific_decimals(c.step, c.largest), c.expected);
    }
}

FigureDescription figure_of(std::vector<double> x, std::vector<double> y) {
    FigureDescription f;
    SeriesPart part;
    part.x = std::move(x);
    part.y = std::move(y);
    f.parts.push_back(std::move(part));
    return f;
}

TEST(PlotScale, HomeViewLeavesTheDataMarginOnEachSide) {
    struct Case {
        const char* name;
        FigureDescription figure;
        FigureView expected;
    };
    // The margin is 5 % of the span, or of the value's size when there is only one value: 5 gives
    // 0.25. Each axis drops its own non-finite values, so a y of 1 still counts beside an x of
    // NaN.
    const std::vector<Case> cases = {
        {"a span", figure_of({0, 10}, {1, 3}), {-0.5, 10.5, 0.9, 3.1}},
        {"unsorted, across zero", figure_of({10, 30, 20}, {-1, 1, 0}), {9, 31, -1.1, 1.1}},
        {"one value", figure_of({5}, {-2}), {4.75, 5.25, -2.1, -1.9}},
        {"zero alone", figure_of({0}, {0}), {-0.05, 0.05, -0.05, 0.05}},
        {"not finite values left out",
         figure_of({nan, 2, 4, inf}, {1, nan, 3, 2}),
         {1.9, 4.1, 0.9, 3.1}},
        {"extremes in every lane and in the tail",
         figure_of({3, nan, -inf, 7, 2, inf, 5, 4, 1}, {2, 2, 2, 2, 2, 2, 2, 2, 12}),
         {0.7, 7.3, 1.5, 12.5}},
        {"no data", FigureDescription{}, {0, 1, 0, 1}},
        {"only NaN", figure_of({nan}, {nan}), {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FigureView v = home_view(c.figure);
        EXPECT_DOUBLE_EQ(v.x_lower, c.expected.x_lower);
        EXPECT_DOUBLE_EQ(v.x_upper, c.expected.x_upper);
        EXPECT_DOUBLE_EQ(v.y_lower, c.expected.y_lower);
        EXPECT_DOUBLE_EQ(v.y_upper, c.expected.y_upper);
    }
}

TEST(PlotScale, PaddedLimitsSpanEveryListGiven) {
    const std::vector<double> a = {1, 2}, b = {5}, empty;
    // The span is 1 to 5 over both filled lists, so the margin is 0.2; the empty list adds
    // nothing.
    const auto limits = padded_limits({&a, &empty, &b});
    ASSERT_TRUE(limits.has_value());
    EXPECT_DOUBLE_EQ(limits->first, 0.8);
    EXPECT_DOUBLE_EQ(limits->second, 5.2);
    // Without a value there are no limits, where the home view falls back to 0 to 1.
    EXPECT_FALSE(padded_limits({&empty}).has_value());
}

} // namespace
} // namespace convdiag
