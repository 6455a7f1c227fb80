/*
 * Follows the rows of a convergence table on their way into a graph: the rows of one entity are
 * selected by their PAR code, split into parts where the force first falls, and given the names,
 * colours and line styles that the legend repeats. Two further steps are checked on their own:
 * picking one row for each force level, and writing a force in percent as a load factor with one
 * decimal. Small tables are built as text and go through the real parser, so row numbers in the
 * expectations count from 0 after the header.
 */
#include "graphs/core/series.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace convdiag {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// A table of "u" rows, one per force, with ID and STEP counting from 1 and VALUE the
/// force / 1000.
ConvergenceTable u_rows(const std::vector<double>& forces) {
    // std::to_string writes six decimals, so a force with up to three decimals keeps its exact
    // thousandth in VALUE: 27.5 becomes 0.027500. With more decimals the y values compared against
    // force / 1000 could differ.
    std::string bytes = "PAR;PERCENT_FORCE;VALUE;ID;STEP\n";
    int n = 0;
    for (double f : forces) {
        ++n;
        bytes += "u;" + std::to_string(f) + ";" + std::to_string(f / 1000) + ";" +
                 std::to_string(n) + ";" + std::to_string(n) + "\n";
    }
    return parse_convergence_table(
        bytes, "t.grf",
        {Column::par, Column::percent_force, Column::value, Column::id, Column::step});
}

TEST(Series, SplitAtTheFirstDecreaseOfTheForce) {
    struct Case {
        std::vector<double> forces;
        std::vector<std::string> names;
        std::vector<std::vector<double>> xs;
    };
    // Only a strictly smaller force splits, so the repeated 20 in 10, 20, 20, 30 leaves one part.
    // The row with the smaller force opens the second part, which is why 10, 5, 7 gives {10} and
    // {5, 7}. No rows give no parts, not one empty part.
    const std::vector<Case> cases = {
        {{10, 20, 30, 25, 27.5},
         {"Initial increments", "Refinement of the last increment"},
         {{10, 20, 30}, {25, 27.5}}},
        {{10, 20, 20, 30}, {"Initial increments only"}, {{10, 20, 20, 30}}},
        {{10, 5, 7}, {"Initial increments", "Refinement of the last increment"}, {{10}, {5, 7}}},
        // Only the first decrease counts; a later one stays inside the refinement.
        {{10, 20, 15, 17, 16},
         {"Initial increments", "Refinement of the last increment"},
         {{10, 20}, {15, 17, 16}}},
        {{42}, {"Initial increments only"}, {{42}}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.forces));
        const ConvergenceTable table = u_rows(c.forces);
        const auto parts = series_parts(table, select_series(table, "u"), Column::percent_force);
        // The sizes are asserted, not merely expected, because the loop indexes the expected names
        // and values by the position of the part.
        ASSERT_EQ(parts.size(), c.names.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].name, c.names[i]);
            EXPECT_EQ(parts[i].x, c.xs[i]);
            ASSERT_EQ(parts[i].y.size(), c.xs[i].size());
            for (std::size_t k = 0; k < parts[i].y.size(); ++k)
                EXPECT_DOUBLE_EQ(parts[i].y[k], c.xs[i][k] / 1000);
        }
    }
}

TEST(Series, PartStyles) {
    const ConvergenceTable split = u_rows({10, 20, 30, 25, 27.5});
    // STEP rises through all five rows, so a split that looked at the x column would find one part
    // here instead of two.
    const auto parts = series_parts(split, select_series(split, "u"), Column::step);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(parts[0].line, LineStyle::solid);
    EXPECT_EQ(parts[1].colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(parts[1].line, LineStyle::dashed);
    EXPECT_THAT(parts[1].x, ElementsAre(4, 5)); // x from STEP, split still on the force

    // Without a decrease the single part has a colour of its own, green, rather than the blue of
    // the first of two parts.
    const ConvergenceTable rising = u_rows({10, 20});
    const auto only = series_parts(rising, select_series(rising, "u"), Column::percent_force);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].colour, (Rgb{0, 128, 0}));
    EXPECT_EQ(only[0].line, LineStyle::solid);
    const LegendEntry entry = legend_entry(only[0]);
    EXPECT_EQ(entry.text, "Initial increments only");
    EXPECT_EQ(entry.colour, (Rgb{0, 128, 0}));
}

TEST(Series, EntitySelectsRowsByTheirExactParCode) {
    // PAR is compared with its case and spaces: rows 3 to 5, "U", " u" and "fi ", belong to no
    // entity. The entity "phi" stands for the code "fi", so row 2, whose code is "phi", is not
    // selected either. An entity other than exactly "phi" falls back to the "u" rows.
    const ConvergenceTable t = parse_convergence_table(
        "PAR;PERCENT_FORCE\nu;1\nfi;2\nphi;3\nU;4\n u;5\nfi ;6\nfi;7\nu;8\n", "t.grf",
        {Column::par, Column::percent_force});
    EXPECT_THAT(select_rows(t, "u"), ElementsAre(0, 7));
    EXPECT_THAT(select_rows(t, "phi"), ElementsAre(1, 6));
    EXPECT_THAT(select_rows(t, "fi"), ElementsAre(0, 7)); // only "phi" selects the rotation
    EXPECT_THAT(select_rows(t, "Phi"), ElementsAre(0, 7));
}

TEST(Series, LevelRowsTakeTheLargestIdOfEachForce) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> force_id; // kept rows in file order
        std::vector<std::size_t> levels;                 // positions of the level rows
    };
    // The result is ordered by force while the winner within a level is decided by ID, then by the
    // earlier row. In the ten-row case level 10 has IDs 2, 5 and 9, so row 8 wins and comes first;
    // level 40 has 1, 6 and 10, so row 9 comes last. A level visited again is still one level,
    // even when other forces lie in between.
    const std::vector<Case> cases = {
        {"three rows of one level", {{50, 7}, {50, 8}, {50, 9}}, {2}},
        {"largest ID, not the last row", {{50, 9}, {50, 7}}, {0}},
        {"equal largest IDs: the earlier row", {{10, 1}, {50, 4}, {50, 4}, {50, 2}}, {0, 1}},
        {"a level in both parts", {{10, 1}, {20, 2}, {30, 3}, {20, 4}, {30, 5}}, {0, 3, 4}},
        {"ascending force, not file order",
         {{40, 1},
          {10, 2},
          {30, 3},
          {20, 4},
          {10, 5},
          {40, 6},
          {30, 7},
          {20, 8},
          {10, 9},
          {40, 10}},
         {8, 7, 6, 9}},
        {"0 and -0 are one level", {{0, 1}, {-0.0, 2}}, {1}},
        // A level that comes back later, as a refinement's do.
        {"equal largest IDs in two visits of a level: the earlier",
         {{50, 2}, {50, 5}, {10, 1}, {50, 5}, {50, 3}},
         {2, 1}},
        {"a later visit of a level with a larger ID", {{50, 5}, {10, 1}, {50, 6}, {50, 2}}, {1, 2}},
        {"0 and -0 apart in the file", {{0, 3}, {10, 1}, {-0.0, 3}}, {0, 1}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = "PERCENT_FORCE;ID\n";
        // The sign of -0.0 survives as "-0.000000", so the parser really meets two spellings of
        // zero.
        for (const auto& [force, id] : c.force_id)
            bytes += std::to_string(force) + ";" + std::to_string(id) + "\n";
        const ConvergenceTable t =
            parse_convergence_table(bytes, "t.grf", {Column::percent_force, Column::id});
        // Every row is passed in file order, so a position in this list is also the row's number
        // in the table.
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < t.row_count(); ++i)
            rows.push_back(i);
        EXPECT_THAT(level_rows(t, rows), ElementsAreArray(c.levels));
    }
}

TEST(Series, LoadFactorIsRoundedFromTheExactDouble) {
    struct Case {
        double percent_force;
        const char* text;
    };
    // The percentage is divided by 100 and the resulting double is rounded by its exact value, not
    // by its short decimal form. Only true ties go to the even digit: 25 gives 0.25, hence 0.2,
    // while 75 gives 0.75, hence 0.8. A negative sign stays even when the digits round to zero, as
    // -1 shows.
    const std::vector<Case> cases = {
        {87.5, "0.9"},    {100, "1.0"},   {25, "0.2"},   {0.25, "0.0"},
        {5, "0.1"},  // 0.05 is 0.05000000000000000277
        {15, "0.1"}, // 0.15 is 0.1499999999999999944
        {35, "0.3"}, // 0.35 is 0.34999999999999997780
        {45, "0.5"}, // 0.45 is 0.45000000000000001110
        {75, "0.8"}, // exact tie 0.75: to even
        {0, "0.0"},       {-0.0, "-0.0"}, {-1, "-0.0"},  {250, "2.5"},
        {1e6, "10000.0"}, {99.99, "1.0"}, {12.5, "0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load_factor_text(c.percent_force), c.text) << c.percent_force;
    EXPECT_EQ(load_factor_text(1e300).size(), 301u); // 299 digits, the point, one decimal
}

} // namespace
} // namespace convdiag
