/*
 * Checks how much of a figure is found unchanged from the one taken just before it. Each case
 * takes a fixed figure, changes a copy, takes that, and then takes the copy once more. The lineage
 * carries state from one take to the next, so the order of the three calls matters. The counts
 * measure a shared beginning: the first difference ends them, whatever follows it.
 */
#include "graphs/core/figure_growth.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace convdiag {
namespace {

/// Two parts of three points each, a label at every point.
FigureDescription figure() {
    // Part 0 has x from 0 to 2 and part 1 from 3 to 5, both with y 0, 0.5 and 1. Labels are in one
    // list across the parts, so labels[4] belongs to the middle point of part 1.
    FigureDescription f;
    for (int p = 0; p < 2; ++p) {
        SeriesPart part{"part " + std::to_string(p), {p, 0, 0}, LineStyle::solid, {}, {}};
        for (int i = 0; i < 3; ++i) {
            part.x.push_back(p * 3 + i);
            part.y.push_back(0.5 * i);
            PointLabel label;
            label.x = part.x.back();
            label.y = part.y.back();
            label.text = "N" + std::to_string(i) + "\nit " + std::to_string(i);
            f.labels.push_back(label);
        }
        f.parts.push_back(part);
    }
    return f;
}

struct GrowthCase {
    std::string name;
    std::function<void(FigureDescription&)> change;
    // One entry for each part of the changed figure, not of the one before: a split expects three
    // entries, a removed part one.
    std::vector<std::size_t> points_kept;
    std::size_t labels_kept;
};

class FigureGrowthTest : public testing::TestWithParam<GrowthCase> {};

TEST_P(FigureGrowthTest, FindsWhatTheFigureSharesWithTheOneBefore) {
    FigureLineage lineage;
    const FigureDescription before = figure();
    // With nothing taken before, the growth refers to id 0 and shares nothing, yet still lists
    // both parts with a count of 0.
    const FigureGrowth first = lineage.take(before);
    EXPECT_EQ(first.from, 0u);
    EXPECT_EQ(first.labels_kept, 0u);
    EXPECT_EQ(first.points_kept, std::vector<std::size_t>(2, 0));

    // The change works on a copy.
    FigureDescription now = before;
    GetParam().change(now);
    const FigureGrowth growth = lineage.take(now);
    // The ids form a chain: each growth names the figure its counts refer to, so a user of the
    // counts can tell whether it holds that figure.
    EXPECT_EQ(growth.from, first.id);
    EXPECT_NE(growth.id, first.id);
    EXPECT_EQ(growth.points_kept, GetParam().points_kept);
    EXPECT_EQ(growth.labels_kept, GetParam().labels_kept);
    EXPECT_EQ(growth.home, home_view(now));

    // What is kept for the next comparison is this figure, not the one before: the same
    // figure again shares everything.
    const FigureGrowth again = lineage.take(now);
    // A point needs both coordinates, so the shorter of the two lists gives the number of points.
    std::vector<std::size_t> all;
    for (const SeriesPart& part : now.parts)
        all.push_back(std::min(part.x.size(), part.y.size()));
    EXPECT_EQ(again.points_kept, all);
    EXPECT_EQ(again.labels_kept, now.labels.size());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FigureGrowthTest,
    testing::Values(
        GrowthCase{"nothing", [](FigureDescription&) {}, {3, 3}, 6},
        GrowthCase{"a_row_appended",
                   [](FigureDescription& f) {
                       // A fourth point and a seventh label follow what was there. The counts stay
                       // at 3 and 6 because they cover what is shared, not the new size.
                       f.parts[1].x.push_back(6);
                       f.parts[1].y.push_back(1.5);
                       f.labels.push_back(f.labels.back());
                       f.labels.back().x = 6;
                   },
                   {3, 3},
                   6},
        GrowthCase{"the_last_label_changed",
                   [](FigureDescription& f) { f.labels.back().text = "N2\nit 3"; },
                   {3, 3},
                   5},
        // 0.0 and -0.0 compare equal, but draw apart on a logarithmic or reversed axis.
        GrowthCase{"a_zero_changed_sign",
                   [](FigureDescription& f) {
                       // The first point and the first label differ, so the equal ones after them
                       // no longer count: 0 of 3 points and 0 of 6 labels.
                       f.parts[0].y[0] = -0.0;
                       f.labels[0].y = -0.0;
                   },
                   {0, 3},
                   0},
        GrowthCase{
            "a_label_font", [](FigureDescription& f) { f.labels[4].font_pt = 9; }, {3, 3}, 4},
        GrowthCase{"a_label_offset_alignment_and_arrow",
                   [](FigureDescription& f) {
                       // The count ends at labels[1], the first of the three changed, which leaves
                       // only labels[0].
                       f.labels[1].dy_pt = 4;
                       f.labels[2].align = HAlign::center;
                       f.labels[3].arrow = true;
                   },
                   {3, 3},
                   1},
        GrowthCase{"a_part_renamed",
                   [](FigureDescription& f) { f.parts[0].name = "Refinement"; },
                   {0, 3},
                   6},
        GrowthCase{"a_part_dashed_recoloured_and_marked_otherwise",
                   [](FigureDescription& f) {
                       // A change of style costs a part all its points though their coordinates
                       // are equal. Labels are compared apart from the parts, so all six stay.
                       f.parts[0].line = LineStyle::dashed;
                       f.parts[1].colour = {9, 9, 9};
                   },
                   {0, 0},
                   6},
        GrowthCase{"a_part_split",
                   [](FigureDescription& f) {
                       // The old part 1 is cut to its first point, which is still shared. The copy
                       // behind it has no part at its index in the earlier figure, so it counts 0
                       // although its points were drawn before.
                       f.parts.push_back(f.parts[1]);
                       f.parts[1].x.resize(1);
                       f.parts[1].y.resize(1);
                       f.parts[2].name = "part 2";
                   },
                   {3, 1, 0},
                   6},
        GrowthCase{"a_part_gone", [](FigureDescription& f) { f.parts.pop_back(); }, {3}, 6},
        GrowthCase{
            "a_marker", [](FigureDescription& f) { f.parts[1].marker = Marker::none; }, {3, 0}, 6}),
    [](const testing::TestParamInfo<GrowthCase>& c) { return c.param.name; });

} // namespace
} // namespace convdiag
