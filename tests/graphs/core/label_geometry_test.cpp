#include "graphs/core/label_geometry.h"

#include <gtest/gtest.h>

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

TEST(LabelGeometry, LinesStartAtTheOffsetLeftAlignedOrCentred) {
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
         {{-5, -5}, {0, 5}},
         {-5, -13, 15, 7}},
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

// The arrow leaves the text box where the line from its centre to the point crosses it, and
// its head's strokes lie head_width to either side, head_length back from the tip.
TEST(LabelGeometry, ArrowRunsFromTheTextBoxToThePoint) {
    const LabelAnchors a =
        label_anchors(label(5, 5, HAlign::left, true), metrics({20}), 1, {0, 0, 2, 1});
    ASSERT_TRUE(a.arrow.has_value());
    expect_point(a.arrow->start, {5.625, -3});
    expect_point(a.arrow->tip, {0, 0});
    expect_point(a.arrow->head_left, {22.0 / 17, -31.0 / 17});
    expect_point(a.arrow->head_right, {38.0 / 17, -1.0 / 17});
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
        {"shrunk past the point", label(5, 5, HAlign::left, true), metrics({20}), {0, 20, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(label_anchors(c.label, c.metrics, 1, c.sizes).arrow.has_value());
    }
}

} // namespace
} // namespace convdiag
