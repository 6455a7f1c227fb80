#include "graphs/core/label_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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

// Text 8 px above and 2 px below the baseline. At 10 points and 1 px per point the
// baselines stand 12 px apart.
LabelMetrics metrics(std::vector<double> widths) {
    return {8, 2, std::move(widths)};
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
         {{-5, -17}, {0, -5}},
         {-5, -25, 15, -3}},
        {"left, three lines",
         label(5, 5, HAlign::left, false),
         1,
         {4, 30, 8},
         {{5, -29}, {5, -17}, {5, -5}},
         {5, -37, 35, -3}},
        {"centred, two lines below and left",
         label(-3, -4, HAlign::center, false),
         1,
         {10, 6},
         {{-8, -8}, {-6, 4}},
         {-8, -16, 2, 6}},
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

// A two-line label's lines stand 1.2 font sizes apart, as in scientific plots: Graph #B's
// 9-point node line 15 px above its load factor at 100 dpi.
TEST(LabelGeometry, LinesStandOnePointTwoFontSizesApart) {
    const double px_per_pt = 100.0 / 72;
    for (const double font_pt : {9.0, 10.0, 12.0}) {
        SCOPED_TRACE(font_pt);
        PointLabel l = label(5, 5, HAlign::center, false);
        l.font_pt = font_pt;
        const LabelAnchors a = label_anchors(l, metrics({20, 16}), px_per_pt, {});
        ASSERT_EQ(a.line_origins.size(), 2u);
        EXPECT_NEAR(a.line_origins[1].y - a.line_origins[0].y, 1.2 * font_pt * px_per_pt, 1e-9);
    }
    PointLabel graph_b = label(5, 5, HAlign::center, false);
    graph_b.font_pt = 9;
    const LabelAnchors b = label_anchors(graph_b, metrics({20, 16}), px_per_pt, {});
    EXPECT_NEAR(b.line_origins[1].y - b.line_origins[0].y, 15, 1e-9);
}

TEST(LabelGeometry, ArrowIsLeftOutWithoutRoom) {
    struct Case {
        const char* name;
        PointLabel label;
        LabelMetrics metrics;
        ArrowSizes sizes;
    };
    const std::vector<Case> cases = {
        {"text centred on its point", label(0, 0, HAlign::center, true), {0, 0, {0}}, {}},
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
    PixelPoint start; ///< where the line from the text's middle leaves the padded box
    PixelPoint tip;
};

class LabelArrowTest : public testing::TestWithParam<ArrowCase> {};

TEST_P(LabelArrowTest, RunsFromTheMiddleOfTheTextToThePointWithItsHead) {
    const ArrowCase& c = GetParam();
    const std::optional<LabelArrow> arrow = label_arrow(c.text_box, sizes);
    ASSERT_TRUE(arrow.has_value());
    expect_point(arrow->start, c.start);
    expect_point(arrow->tip, c.tip);
    // Start, tip and point lie on one line, in this order, and that line runs through the
    // middle of the text.
    const double to_point = length(arrow->tip, {0, 0});
    EXPECT_LE(to_point, sizes.shrink + 1e-9);
    EXPECT_NEAR(length(arrow->start, {0, 0}), length(arrow->start, arrow->tip) + to_point, 1e-9);
    const PixelPoint middle{(c.text_box.left + c.text_box.right) / 2,
                            (c.text_box.top + c.text_box.bottom) / 2};
    EXPECT_NEAR(middle.x * arrow->tip.y - middle.y * arrow->tip.x, 0, 1e-9);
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

INSTANTIATE_TEST_SUITE_P(
    Arrows, LabelArrowTest,
    testing::Values(
        // Up and to the right, square: the middle (13, -13) lies on the diagonal, which
        // leaves the padded box at its corner, and the arrow comes in at 45 degrees.
        ArrowCase{
            "up_right_square", {10, -16, 16, -10}, {8, -8}, {std::sqrt(2.0), -std::sqrt(2.0)}},
        // A wider text: the middle (22, -10) sends the arrow out through the bottom edge,
        // left of the middle, and in flatter.
        ArrowCase{"up_right_wide",
                  {10, -14, 34, -6},
                  {8.8, -4},
                  {44 / std::sqrt(584.0), -20 / std::sqrt(584.0)}},
        // Straight above the point, out through the bottom edge.
        ArrowCase{"centred_above", {-9, -30, 9, -7}, {0, -5}, {0, -2}},
        ArrowCase{"left_of_the_point", {-30, -5, -10, 5}, {-8, 0}, {-2, 0}},
        // The text comes nearer than the tip's gap: the box edge cuts the shaft to nothing
        // and the tip stands on the edge, with its head.
        ArrowCase{"closer_than_the_gap", {2.5, -5, 10, 5}, {0.5, 0}, {0.5, 0}}),
    [](const testing::TestParamInfo<ArrowCase>& test) { return test.param.name; });

TEST(LabelGeometry, ArrowHasAShaftOnlyWhenThereIsRoomForOne) {
    EXPECT_TRUE(label_arrow({10, -19, 16, -7}, sizes)->has_shaft());
    EXPECT_FALSE(label_arrow({2.5, -5, 10, 5}, sizes)->has_shaft());
}

// A layout that stacks boxes taller than the ink outwards from the frame puts the texts,
// with these pads, where scientific plots put them: DejaVu Sans at 100 dpi, 10 and 12 points.
TEST(LabelGeometry, LayoutPadsPutTheFrameTextsWhereScientificPlotsDo) {
    const FontBox text{12.9, 3.3, 10.6, 2.9};
    const FontBox title{15.5, 3.9, 12.7, 3.5};
    const FramePads reference{8.3, 4.9, 5.6}; // 6, 3.5 and 4 points
    const LayoutPads pads = layout_pads(title, text, reference);
    // The title's box stands on its pad above the frame (y grows downwards from it).
    EXPECT_NEAR(pads.title + title.box_descent, reference.title, 1e-9);
    // Below the ticks: the tick labels' box, then the x-axis label's box.
    EXPECT_NEAR(pads.x_tick_labels + text.box_ascent, reference.tick_labels + text.ink_ascent,
                1e-9);
    const double label_top = pads.x_tick_labels + text.box_ascent + text.box_descent + pads.x_label;
    const double reference_label_top =
        reference.tick_labels + text.ink_ascent + text.ink_descent + reference.axis_labels;
    EXPECT_NEAR(label_top + text.box_ascent, reference_label_top + text.ink_ascent, 1e-9);
    // Left of the tick labels, the turned y-axis label's baseline.
    EXPECT_NEAR(pads.y_label + text.box_descent, reference.axis_labels + text.ink_descent, 1e-9);
    // Every pad is smaller than the reference's: the boxes are taller than the ink.
    EXPECT_LT(pads.title, reference.title);
    EXPECT_LT(pads.x_tick_labels, reference.tick_labels);
    EXPECT_LT(pads.x_label, reference.axis_labels);
    EXPECT_LT(pads.y_label, reference.axis_labels);
}

// Graph #A at the figure's 100 dpi: an ITER label of one or two digits in 10-point text,
// 5 points up and right, reaches its point from above right at 35 to 45 degrees, its tip
// 3 points short of the point, leaving the text at its lower left.
TEST(LabelGeometry, IterationArrowsComeDownOntoThePointFromAboveRight) {
    const double px_per_pt = 100.0 / 72;
    const ArrowSizes graph_a{2 * px_per_pt, 3 * px_per_pt, 4 * px_per_pt, 2 * px_per_pt};
    // DejaVu Sans at 10 points: the ink of "lp" 10.6 px above and 2.9 px below the baseline;
    // "1" is 8.8 px wide, "15" 17.7 px.
    for (const double width : {8.8, 17.7}) {
        SCOPED_TRACE(width);
        const LabelAnchors a = label_anchors(label(5, 5, HAlign::left, true), {10.6, 2.9, {width}},
                                             px_per_pt, graph_a);
        ASSERT_TRUE(a.arrow.has_value());
        EXPECT_TRUE(a.arrow->has_shaft());
        const double degrees = std::atan2(-a.arrow->tip.y, a.arrow->tip.x) * 180 / std::numbers::pi;
        EXPECT_GE(degrees, 34);
        EXPECT_LE(degrees, 45);
        EXPECT_NEAR(length(a.arrow->tip, {0, 0}), 3 * px_per_pt, 1e-9);
        // It leaves the padded text box at its lower left: through its bottom edge, in the
        // left half, or through its left edge, in the lower half.
        const PixelBox& box = a.text_box;
        const double pad = 2 * px_per_pt;
        const PixelPoint s = a.arrow->start;
        const bool bottom =
            std::abs(s.y - (box.bottom + pad)) < 1e-9 && s.x < (box.left + box.right) / 2;
        const bool left =
            std::abs(s.x - (box.left - pad)) < 1e-9 && s.y > (box.top + box.bottom) / 2;
        EXPECT_TRUE(bottom || left);
    }
}

} // namespace
} // namespace convdiag
