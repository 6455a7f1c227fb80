#include "graphs/core/legend_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace convdiag {
namespace {

// A 100 by 100 axes with a 20 by 20 legend and no padding: the ten candidate boxes are
// the corners, the edge middles and the centre, and none overlap.
const PixelBox axes{0, 0, 100, 100};
constexpr double size = 20;

/// The centre of the candidate box at `location`.
PixelPoint centre_of(LegendLocation location) {
    const PixelBox b = legend_box(location, axes, size, size, 0);
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

/// `count` lone vertices (no segments) inside the candidate box at `location`.
void add_vertices(PlotContent& content, LegendLocation location, int count) {
    const PixelPoint c = centre_of(location);
    for (int i = 0; i < count; ++i)
        content.lines.push_back({{c.x - 5 + i, c.y}});
}

TEST(LegendPlacement, CandidateBoxesKeepThePadInsideTheAxes) {
    const PixelBox a{100, 50, 900, 550};
    EXPECT_EQ(legend_box(LegendLocation::upper_right, a, 200, 80, 7),
              (PixelBox{693, 57, 893, 137}));
    EXPECT_EQ(legend_box(LegendLocation::lower_left, a, 200, 80, 7),
              (PixelBox{107, 463, 307, 543}));
    EXPECT_EQ(legend_box(LegendLocation::center, a, 200, 80, 7), (PixelBox{400, 260, 600, 340}));
    EXPECT_EQ(legend_box(LegendLocation::lower_center, a, 200, 80, 7),
              (PixelBox{400, 463, 600, 543}));
    EXPECT_EQ(legend_box(LegendLocation::right, a, 200, 80, 7),
              legend_box(LegendLocation::center_right, a, 200, 80, 7));
}

TEST(LegendPlacement, AnEmptyPlotKeepsTheUpperRight) {
    const LegendPlacement p = best_legend_placement(axes, size, size, 0, {});
    EXPECT_EQ(p.location, LegendLocation::upper_right);
    EXPECT_EQ(p.badness, 0u);
}

TEST(LegendPlacement, TheFirstCleanCandidateWins) {
    struct Case {
        const char* name;
        PlotContent content;
        LegendLocation expected;
    };
    const std::vector<Case> cases = {
        // A rising curve ends in the upper right: the legend moves to the upper left.
        {"data in the upper right",
         {{{{5, 95}, {50, 50}, {88, 12}, {95, 5}}}, {}},
         LegendLocation::upper_left},
        // Only a segment passes through the upper right box, no vertex lies in it.
        {"segment across the upper right", {{{{60, 2}, {99, 30}}}, {}}, LegendLocation::upper_left},
        // A label box reaching into the corner counts as much as data.
        {"label in the upper right", {{}, {PixelBox{85, 15, 95, 25}}}, LegendLocation::upper_left},
        // Both upper corners taken by a flat line along the top: lower left is next.
        {"line along the top", {{{{1, 10}, {50, 10}, {99, 10}}}, {}}, LegendLocation::lower_left},
        // A box that only touches the legend's border does not overlap it.
        {"label touching the corner box",
         {{}, {PixelBox{60, 20, 80, 40}}},
         LegendLocation::upper_right},
        // Vertices on the border are not inside; the segment between them runs along the
        // border and touches it, so it counts.
        {"segment on the border", {{{{80, 5}, {80, 15}}}, {}}, LegendLocation::upper_left},
    };
    for (const Case& c : cases) {
        const LegendPlacement p = best_legend_placement(axes, size, size, 0, c.content);
        EXPECT_EQ(p.location, c.expected) << c.name;
        EXPECT_EQ(p.badness, 0u) << c.name;
    }
}

TEST(LegendPlacement, WhenEveryCandidateHidesSomethingTheLeastWinsAndTheFirstOfEquals) {
    PlotContent content;
    const std::map<LegendLocation, int> hidden = {
        {LegendLocation::upper_right, 5},  {LegendLocation::upper_left, 4},
        {LegendLocation::lower_left, 3},   {LegendLocation::lower_right, 2},
        {LegendLocation::right, 6},        {LegendLocation::center_left, 2},
        {LegendLocation::lower_center, 3}, {LegendLocation::upper_center, 4},
        {LegendLocation::center, 7},
    };
    for (const auto& [location, count] : hidden)
        add_vertices(content, location, count);

    const LegendPlacement p = best_legend_placement(axes, size, size, 0, content);
    EXPECT_EQ(p.location, LegendLocation::lower_right); // tied with center left, tried first
    EXPECT_EQ(p.badness, 2u);
    EXPECT_EQ(legend_badness(legend_box(LegendLocation::center, axes, size, size, 0), content), 7u);

    // One label box more in the lower right leaves center left alone in front.
    content.labels.push_back(PixelBox{85, 85, 90, 90});
    EXPECT_EQ(best_legend_placement(axes, size, size, 0, content).location,
              LegendLocation::center_left);
}

TEST(LegendPlacement, BadnessAddsVerticesCrossingSegmentsAndLabels) {
    const PixelBox box{10, 10, 30, 30};
    PlotContent content;
    // Two vertices inside; the segment in between stays inside (no crossing), the two
    // leading in and out cross the border.
    content.lines.push_back({{0, 20}, {15, 20}, {25, 20}, {40, 20}});
    // A segment straight through, both ends outside.
    content.lines.push_back({{20, 0}, {20, 40}});
    // A segment that passes by, a lone far vertex and a gap.
    content.lines.push_back({{0, 0}, {40, 5}, {std::nan(""), 20}, {15, 15}});
    content.labels = {PixelBox{25, 25, 35, 35}, PixelBox{30, 0, 40, 10}};
    // 2 + 1 inside (the vertex after the gap), 2 + 1 crossings, 1 label.
    EXPECT_EQ(legend_badness(box, content), 7u);
}

TEST(LegendPlacement, ALongLineCountsWhereverItsVerticesFallInTheRunsLookedAt) {
    // A thousand vertices a pixel apart through the box, from each of many starting points:
    // the box's borders fall at every place of the runs of vertices counted together.
    const PixelBox box{100, 100, 200, 200};
    for (int start = -130; start <= 0; ++start) {
        PlotContent content;
        std::vector<PixelPoint>& line = content.lines.emplace_back();
        for (int x = start; x < start + 1000; ++x)
            line.push_back({double(x), 150});
        // 99 vertices strictly inside (101 to 199); the segments 99-100, 100-101, 199-200
        // and 200-201 touch the border.
        EXPECT_EQ(legend_badness(box, content), 103u) << start;
        // A gap inside the box takes its vertex and both segments beside it away.
        line[static_cast<std::size_t>(150 - start)].x = std::nan("");
        EXPECT_EQ(legend_badness(box, content), 102u) << start;
        // The same line once more, lying a pixel outside the box all along.
        content.lines.emplace_back(content.lines.front());
        for (PixelPoint& p : content.lines.back())
            p.y = 201;
        EXPECT_EQ(legend_badness(box, content), 102u) << start;
        for (PixelPoint& p : content.lines.back())
            p.y = 200;
        // Along the bottom border every segment that meets the box touches it: 99-100 to
        // 200-201, but the two beside the gap.
        EXPECT_EQ(legend_badness(box, content), 102u + 100u) << start;
    }
}

TEST(LegendPlacement, ManyLabelsCountWhereverTheirBoxesFallInTheRunsLookedAt) {
    // A thousand 10 by 6 label boxes a pixel apart across the box, from each of many starting
    // points: the box's borders fall at every place of the runs of labels counted together.
    const PixelBox box{100, 100, 200, 200};
    for (int start = -130; start <= 0; ++start) {
        PlotContent content;
        for (int x = start; x < start + 1000; ++x)
            content.labels.push_back({double(x), 150, double(x) + 10, 156});
        // Boxes from 91-101 to 199-209 overlap (open borders): 109.
        EXPECT_EQ(legend_badness(box, content), 109u) << start;
        // Inside, one box of no width and one inverted still overlap as the open borders
        // compare; one that is not a number does not.
        content.labels[static_cast<std::size_t>(150 - start)] = {150, 150, 150, 156};
        content.labels[static_cast<std::size_t>(151 - start)] = {std::nan(""), 150, 161, 156};
        content.labels[static_cast<std::size_t>(152 - start)] = {162, 156, 152, 150};
        EXPECT_EQ(legend_badness(box, content), 108u) << start;
        // The same boxes once more, their tops on the bottom border: none overlaps.
        const std::size_t first = content.labels.size();
        for (std::size_t i = 0; i < first; ++i) {
            PixelBox b = content.labels[i];
            b.top += 50;
            b.bottom += 50;
            content.labels.push_back(b);
        }
        EXPECT_EQ(legend_badness(box, content), 108u) << start;
    }
}

TEST(LegendPlacement, LabelsThatHideNoPlaceMayBeLeftOut) {
    // A plot leaves out the labels that overlap no place of the legend; the place found must
    // be the one found with every label, whichever places the lines and labels crowd.
    std::uint64_t seed = 12345;
    auto next = [&seed](double range) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(seed >> 11) / 9007199254740992.0 * range;
    };
    const PixelBox area{0, 0, 400, 300};
    for (int trial = 0; trial < 200; ++trial) {
        PlotContent all;
        all.lines.emplace_back();
        for (int i = 0, n = 1 + static_cast<int>(next(60)); i < n; ++i)
            all.lines.back().push_back({next(400), next(300)});
        for (int i = 0, n = static_cast<int>(next(3000)); i < n; ++i) {
            const double x = next(420) - 10, y = next(320) - 10;
            all.labels.push_back({x, y, x + 4 + next(30), y + 4 + next(12)});
        }
        all.labels.push_back({std::nan(""), 10, 20, 30});
        all.labels.push_back({10, 10, 5, 5}); // inverted
        const double width = 40 + next(120), height = 20 + next(60), pad = next(10);
        const auto places = legend_boxes(area, width, height, pad);
        const LegendReach reach(places);
        PlotContent near = all;
        near.labels.clear();
        for (const PixelBox& label : all.labels) {
            const bool hides = std::any_of(places.begin(), places.end(), [&](const PixelBox& p) {
                return label_hides(p, label);
            });
            ASSERT_EQ(reach.reaches(label), hides) << trial;
            if (hides)
                near.labels.push_back(label);
        }
        const LegendPlacement expected = best_legend_placement(area, width, height, pad, all);
        const LegendPlacement found = best_legend_placement(area, width, height, pad, near);
        EXPECT_EQ(found.location, expected.location) << trial;
        EXPECT_EQ(found.badness, expected.badness) << trial;
    }
}

} // namespace
} // namespace convdiag
