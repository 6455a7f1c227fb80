#include "graphs/core/label_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace convdiag {
namespace {

PointLabel label(double dx_pt, double dy_pt, HAlign align, bool arrow) {
    PointLabel l;
    l.dx_pt = dx_pt;
    l.dy_pt = dy_pt;
    l.align = align;
    l.arrow = arrow;
    return l;
}

void expect_point(PixelPoint actual, PixelPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Text 8 px above and 2 px below the baseline, baselines 10 px apart.
LabelMetrics metrics(std::vector<double> widths) {
    return {8, 2, 10, std::move(widths)};
}

// As annotation text is placed by its baseline, a label's last line stands on the offset
// place and earlier lines stack upwards, so no line runs down onto the point's marker.
TEST(LabelGeometry, LastLineStandsOnTheOffsetAndEarlierLinesStackUpwards) {
    struct Case {
        const char* name;
        PointLabel label;
        double px_per_pt;
        std::vector<double> widths;
        std::vector<PixelPoint> origins;
        PixelBox text_box;
    };
    const std::vector<Case> cases = {
        {"left, one line", label(5, 5, HAlign::left, false), 1, {20}, {{5, -5}}, {5, -13, 25, -3}},
        {"centred, two lines",
         label(5, 5, HAlign::center, false),
         1,
         {20, 10},
         {{-5, -15}, {0, -5}},
         {-5, -23, 15, -3}},
        {"left, three lines",
         label(5, 5, HAlign::left, false),
         1,
         {4, 30, 8},
         {{5, -25}, {5, -15}, {5, -5}},
         {5, -33, 35, -3}},
        {"centred, two lines below and left",
         label(-3, -4, HAlign::center, false),
         1,
         {10, 6},
         {{-8, -6}, {-6, 4}},
         {-8, -14, 2, 6}},
        {"points to pixels",
         label(5, 5, HAlign::left, false),
         2,
         {20},
         {{10, -10}},
         {10, -18, 30, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelAnchors a = label_anchors(c.label, metrics(c.widths), c.px_per_pt, {});
        ASSERT_EQ(a.line_origins.size(), c.origins.size());
        for (std::size_t i = 0; i < c.origins.size(); ++i)
            expect_point(a.line_origins[i], c.origins[i]);
        EXPECT_EQ(a.text_box, c.text_box);
        EXPECT_FALSE(a.arrow.has_value());
    }
}

// The arrow leaves the text box at its corner nearest the point, and its head's strokes lie
// head_width to either side, head_length back from the tip.
TEST(LabelGeometry, ArrowRunsFromTheTextBoxToThePoint) {
    const LabelAnchors a =
        label_anchors(label(5, 5, HAlign::left, true), metrics({20}), 1, {0, 0, 2, 1});
    ASSERT_TRUE(a.arrow.has_value());
    const double r = std::sqrt(34.0);
    expect_point(a.arrow->start, {5, -3});
    expect_point(a.arrow->tip, {0, 0});
    expect_point(a.arrow->head_left, {13 / r, -1 / r});
    expect_point(a.arrow->head_right, {7 / r, -11 / r});
}

TEST(LabelGeometry, ArrowIsLeftOutWithoutRoom) {
    struct Case {
        const char* name;
        PointLabel label;
        LabelMetrics metrics;
        ArrowSizes sizes;
    };
    const std::vector<Case> cases = {
        {"text centred on its point", label(0, 0, HAlign::center, true), {0, 0, 0, {0}}, {}},
        {"point inside the pad", label(1, 1, HAlign::left, true), metrics({20}), {2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(label_anchors(c.label, c.metrics, 1, c.sizes).arrow.has_value());
    }
}

// Pad 2, tip 2 short of the point, head 4 long and 2 to each side.
const ArrowSizes sizes{2, 2, 4, 2};

double length(PixelPoint a, PixelPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

struct ArrowCase {
    std::string name;
    PixelBox text_box;
    PixelPoint start; ///< the padded box's point nearest to the label's point
    PixelPoint tip;
};

class LabelArrowTest : public testing::TestWithParam<ArrowCase> {};

TEST_P(LabelArrowTest, RunsFromTheNearestEdgeToThePointWithItsHead) {
    const ArrowCase& c = GetParam();
    const std::optional<LabelArrow> arrow = label_arrow(c.text_box, sizes);
    ASSERT_TRUE(arrow.has_value());
    expect_point(arrow->start, c.start);
    expect_point(arrow->tip, c.tip);
    // Start, tip and point lie on one line, in this order.
    const double to_point = length(arrow->tip, {0, 0});
    EXPECT_LE(to_point, sizes.shrink + 1e-9);
    EXPECT_NEAR(length(arrow->start, {0, 0}), length(arrow->start, arrow->tip) + to_point, 1e-9);
    // The head is whole, however short the shaft: both strokes as long as a full head's,
    // symmetric about the arrow's line, and their ends head_length further from the point.
    const double stroke = std::hypot(sizes.head_length, sizes.head_width);
    EXPECT_NEAR(length(arrow->tip, arrow->head_left), stroke, 1e-9);
    EXPECT_NEAR(length(arrow->tip, arrow->head_right), stroke, 1e-9);
    EXPECT_NEAR(length(arrow->head_left, arrow->head_right), 2 * sizes.head_width, 1e-9);
    const PixelPoint back{(arrow->head_left.x + arrow->head_right.x) / 2,
                          (arrow->head_left.y + arrow->head_right.y) / 2};
    EXPECT_NEAR(length(back, {0, 0}), to_point + sizes.head_length, 1e-9);
}

// The corner (8, -5) of a label up and to the right, padded, is nearest to the point.
const double corner = std::hypot(8.0, 5.0);

INSTANTIATE_TEST_SUITE_P(
    Arrows, LabelArrowTest,
    testing::Values(
        // ITER 1, 12 and 100: the width of the text never takes the arrow away.
        ArrowCase{"one_character", {10, -19, 16, -7}, {8, -5}, {16 / corner, -10 / corner}},
        ArrowCase{"two_characters", {10, -19, 22, -7}, {8, -5}, {16 / corner, -10 / corner}},
        ArrowCase{"three_characters", {10, -19, 46, -7}, {8, -5}, {16 / corner, -10 / corner}},
        // Straight above the point, the nearest edge is the bottom one.
        ArrowCase{"centred_above", {-9, -30, 9, -7}, {0, -5}, {0, -2}},
        ArrowCase{"left_of_the_point", {-30, -4, -10, 6}, {-8, 0}, {-2, 0}},
        // The text comes nearer than the tip's gap: the box edge cuts the shaft to nothing
        // and the tip stands on the edge, with its head.
        ArrowCase{"closer_than_the_gap", {2.5, -10, 10, -0.5}, {0.5, 0}, {0.5, 0}}),
    [](const testing::TestParamInfo<ArrowCase>& test) { return test.param.name; });

TEST(LabelGeometry, ArrowHasAShaftOnlyWhenThereIsRoomForOne) {
    EXPECT_TRUE(label_arrow({10, -19, 16, -7}, sizes)->has_shaft());
    EXPECT_FALSE(label_arrow({2.5, -10, 10, -0.5}, sizes)->has_shaft());
    // The gap at the tip longer than the way from the text: the head alone, on the edge.
    const LabelAnchors a =
        label_anchors(label(5, 5, HAlign::left, true), metrics({20}), 1, {0, 20, 2, 1});
    ASSERT_TRUE(a.arrow.has_value());
    EXPECT_FALSE(a.arrow->has_shaft());
    expect_point(a.arrow->tip, {5, -3});
}

// Graph #A at the figure's 100 dpi: ITER 1 and ITER 15 in 10-point text, 5 points up and
// right, get the same arrow from the same corner of their text.
TEST(LabelGeometry, IterationLabelsOfAnyWidthGetTheSameArrow) {
    const double px_per_pt = 100.0 / 72;
    const ArrowSizes graph_a{2 * px_per_pt, 2 * px_per_pt, 4 * px_per_pt, 2 * px_per_pt};
    const LabelMetrics one{12.9, 3.3, 15, {8.8}};
    const LabelMetrics fifteen{12.9, 3.3, 15, {17.7}};
    const LabelAnchors a = label_anchors(label(5, 5, HAlign::left, true), one, px_per_pt, graph_a);
    const LabelAnchors b =
        label_anchors(label(5, 5, HAlign::left, true), fifteen, px_per_pt, graph_a);
    ASSERT_TRUE(a.arrow.has_value());
    ASSERT_TRUE(b.arrow.has_value());
    expect_point(a.arrow->start, b.arrow->start);
    expect_point(a.arrow->tip, b.arrow->tip);
    expect_point(a.arrow->start, {3 * px_per_pt, -5 * px_per_pt + 3.3 + 2 * px_per_pt});
    EXPECT_TRUE(a.arrow->has_shaft());
}

} // namespace
} // namespace convdiag
