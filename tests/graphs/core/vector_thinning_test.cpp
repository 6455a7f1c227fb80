#include "graphs/core/vector_thinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace convdiag {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct ThinCase {
    std::string name;
    std::vector<double> x, y;
    std::vector<std::size_t> kept;
    AxisToDevice x_map{};
    AxisToDevice y_map{};
    PixelBox view{0, 0, 100, 100};
    double reach = 0;
};

class ThinForDevice : public testing::TestWithParam<ThinCase> {};

TEST_P(ThinForDevice, KeepsWhatTheDeviceShows) {
    const ThinCase& c = GetParam();
    EXPECT_EQ(thin_for_device(c.x, c.y, c.x_map, c.y_map, c.view, c.reach), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThinForDevice,
    testing::Values(
        ThinCase{"empty", {}, {}, {}},
        ThinCase{"one_point_per_column_keeps_all", {1, 2, 3, 4}, {5, 50, 5, 50}, {0, 1, 2, 3}},
        // One column, markers on one pixel: first, lowest, highest, last. The points
        // between only retrace the stroke from 10 to 90.
        ThinCase{"a_column_keeps_first_lowest_highest_last",
                 {5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7},
                 {50, 50.5, 10, 50.2, 90, 50.4, 50.3},
                 {0, 2, 4, 6}},
        // The highest comes before the lowest: the order of the line is kept.
        ThinCase{"high_before_low_keeps_the_line_order",
                 {5.1, 5.2, 5.3, 5.4, 5.5},
                 {50.1, 90, 50.2, 10, 50.3},
                 {0, 1, 3, 4}},
        // Of several extremes of the same height, the first.
        ThinCase{"ties_keep_the_first",
                 {5.1, 5.2, 5.3, 5.4, 5.5},
                 {50.1, 90, 90, 50.2, 50.3},
                 {0, 1, 4}},
        // Every point on a pixel of its own keeps its marker, even inside one column.
        ThinCase{"markers_on_distinct_pixels_stay",
                 {5.1, 5.2, 5.3, 5.4, 5.5},
                 {10, 30, 20, 40, 50},
                 {0, 1, 2, 3, 4}},
        // A line that runs back into a column draws there again: a run of its own.
        ThinCase{"a_line_back_into_a_column_is_a_new_run",
                 {5.1, 5.2, 5.3, 6.5, 5.4, 5.5, 5.6},
                 {50.1, 50.2, 50.3, 50.4, 50.5, 50.6, 50.7},
                 {0, 2, 3, 4, 6}},
        // The mapping decides the columns: a hundred units per pixel.
        ThinCase{"the_mapping_decides_the_columns",
                 {100, 110, 120, 130, 240},
                 {0.5, 0.499, 0.498, 0.4985, 0.5},
                 {0, 2, 3, 4},
                 AxisToDevice{0, 0.01},
                 AxisToDevice{100, -100}},
        // Left of the view, nothing is drawn: the run keeps only what joins it to the view.
        ThinCase{"a_run_outside_the_view_keeps_its_ends",
                 {-50, -40, -30, -20, -10, 5},
                 {10, 90, 20, 80, 30, 50},
                 {0, 1, 4, 5}},
        // Within reach of the view a point still shows: its own column and marker.
        ThinCase{"within_reach_markers_count_as_in_view",
                 {-2.5, -2.5, -2.5, -2.5, -2.5},
                 {50, 70, 60, 90, 50.5},
                 {0, 1, 2, 3, 4},
                 {},
                 {},
                 {0, 0, 100, 100},
                 3},
        ThinCase{"out_of_reach_the_same_points_keep_only_the_stroke",
                 {-2.5, -2.5, -2.5, -2.5, -2.5},
                 {50, 70, 60, 90, 50.5},
                 {0, 3, 4}},
        // Above the view, in one column: the stroke's extremes stay, no marker is kept.
        ThinCase{"above_the_view_no_marker_is_kept",
                 {5.1, 5.2, 5.3, 5.4, 5.5},
                 {-10, -50, -20, -60, -30},
                 {0, 3, 4}},
        // A gap is kept and ends the run on either side of it.
        ThinCase{"a_gap_is_kept_and_splits_runs",
                 {5.1, 5.2, 5.3, nan, 5.4, 5.5, 5.6},
                 {50.1, 50.2, 50.3, nan, 50.4, 50.5, 50.6},
                 {0, 2, 3, 4, 6}},
        // x and y of unequal length: the points are the pairs.
        ThinCase{"unequal_lengths_take_the_pairs", {1, 2, 3}, {5}, {0}}),
    [](const testing::TestParamInfo<ThinCase>& info) { return info.param.name; });

TEST(ThinForDevice, AMillionPointsKeepAFewPerColumn) {
    // A rising line of a million points with noise across 800 columns and 500 rows:
    // bounded by the pixels, not by the points.
    std::vector<double> x(1'000'000), y(1'000'000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i);
        y[i] = 0.5 * static_cast<double>(i) + static_cast<double>((i * 7919) % 1000);
    }
    const std::vector<std::size_t> kept =
        thin_for_device(x, y, {0, 800.0 / 1e6}, {500, -500.0 / 1.5e6}, {0, 0, 800, 500}, 0);
    EXPECT_LT(kept.size(), 800u * 4 + 800u * 500u / 100);
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), x.size() - 1);
}

TEST(LabelsAsImage, OnlyAboveOneLabelPerSquareMillimetre) {
    // Axes of a 10 by 6 inch figure: 7.75 by 4.62 inches, some 23,000 square millimetres.
    const double axes = 7.75 * 4.62;
    EXPECT_FALSE(labels_as_image(0, axes));
    EXPECT_FALSE(labels_as_image(10'000, axes));
    EXPECT_FALSE(labels_as_image(23'000, axes));
    EXPECT_TRUE(labels_as_image(23'200, axes));
    EXPECT_TRUE(labels_as_image(1'000'000, axes));
}

} // namespace
} // namespace convdiag
