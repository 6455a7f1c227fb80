/*
 * Checks the stiffness a load path has left, from hand-written rows up to the analyses of the
 * sample tree. The rows are written out as semicolon-separated text and parsed, so these tests go
 * through the parser as well; `select_series` then picks one entity's rows, and `stiffness_left`
 * works on that selection. Its result is compared as the overview's text, as a clause and as the
 * end of the verdict sentence. The sample files are read through `FollowReader` and again through
 * `read_graph`, and both ways must give the same figure.
 */
#include "graphs/core/stiffness.h"

#include "graphs/core/follow_reader.h"
#include "graphs/core/graph_reading.h"
#include "graphs/core/verdict.h"
#include "tests/support/sample_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace convdiag {
namespace {

/// A row of a GRF table: its ID, PAR, PERCENT_FORCE, VALUE and NODE.
struct Row {
    int id;
    const char* par;
    double force;
    double value;
    // Rows that name no node share this one, so they never count as a node change, and the
    // verdicts below end in "last at node 7".
    const char* node = "7";
};

ConvergenceTable table_of(const std::vector<Row>& rows) {
    // The order of these columns must match the order of the values in the format string below.
    std::string bytes = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";
    for (const Row& r : rows) {
        char line[200];
        // The ID also serves as STEP, while INCR and ITER stay 1. Seventeen significant digits
        // bring a double back unchanged from its text, so the parsed values equal those in the
        // cases.
        std::snprintf(line, sizeof line, "1;%d;%d;1;1;%s;%.17g;%.17g;%s\r\n", r.id, r.id, r.par,
                      r.force, r.value, r.node);
        bytes += line;
    }
    // NODE is asked for on top of the force graph's columns because the cases also check for a
    // change of node.
    return parse_convergence_table(bytes, "t.grf", force_graph_columns | ColumnSet{Column::node});
}

// The figure is the secant between the last two converged levels, as a percentage of the secant
// between the first two. In "path going back" the last is 25 % over -0.01 m, or -2500 %/m, against
// 2500 %/m, hence -100 %. At least three converged levels are needed: with 50, 75, 100 and then 90
// %, the 100 % was refined and nothing higher follows 90 %, which leaves two. Equal displacements
// at either end would mean a division by zero, so they give the dash too.
TEST(StiffnessLeft, SecantOfTheLastConvergedLevelsAgainstTheFirst) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        bool growing;
        std::string text; // as the overview shows it
        double at_level;  // the last converged level, where there is a stiffness
    };
    const std::vector<Case> cases = {
        // 2500 %/m throughout. Level 50's point is its row of the largest ID, not its last
        // row; the fi rows are another entity's.
        {"straight path",
         {{1, "u", 25, 0.01},
          {2, "fi", 25, 9},
          {5, "u", 50, 0.02},
          {4, "u", 50, 0.5},
          {6, "u", 75, 0.03},
          {7, "u", 100, 0.04}},
         false,
         "100 %",
         100},
        // 20 % over 0.01 m at first; 10 % over 0.03 m between 60 and 70 %, the last level
        // a later row proves (75 % is not followed, 80 % was refined).
        {"softening path, refined",
         {{1, "u", 20, 0.01},
          {2, "u", 40, 0.02},
          {3, "u", 60, 0.05},
          {4, "u", 80, 0.2},
          {5, "u", 70, 0.08},
          {6, "u", 75, 0.1}},
         false,
         "17 %",
         70},
        // Full load proven by the run's end: 25 % over 0.03 m against 25 % over 0.01 m.
        {"softening path at full load",
         {{1, "u", 25, 0.01}, {2, "u", 50, 0.02}, {3, "u", 75, 0.03}, {4, "u", 100, 0.06}},
         false,
         "33 %",
         100},
        // While the file grows its full load is not proven yet: the first three levels.
        {"the same path still being written",
         {{1, "u", 25, 0.01}, {2, "u", 50, 0.02}, {3, "u", 75, 0.03}, {4, "u", 100, 0.06}},
         true,
         "100 %",
         75},
        {"path going back",
         {{1, "u", 25, 0.01}, {2, "u", 50, 0.02}, {3, "u", 75, 0.03}, {4, "u", 100, 0.02}},
         false,
         "-100 %",
         100},
        {"two levels only", {{1, "u", 50, 0.01}, {2, "u", 100, 0.02}}, false, "–", 0},
        {"two converged levels and one refined",
         {{1, "u", 50, 0.01}, {2, "u", 75, 0.02}, {3, "u", 100, 0.05}, {4, "u", 90, 0.03}},
         false,
         "–",
         0},
        {"equal displacements at the last two levels",
         {{1, "u", 25, 0.01}, {2, "u", 50, 0.02}, {3, "u", 75, 0.03}, {4, "u", 100, 0.03}},
         false,
         "–",
         0},
        {"equal displacements at the first two levels",
         {{1, "u", 25, 0.01}, {2, "u", 50, 0.01}, {3, "u", 75, 0.03}, {4, "u", 100, 0.04}},
         false,
         "–",
         0},
        {"node changed between the last two levels",
         {{1, "u", 25, 0.01, "12"},
          {2, "u", 50, 0.02, "12"},
          {3, "u", 75, 0.03, "12"},
          {4, "u", 100, 0.04, "245"}},
         false,
         "100 % (node changed)",
         100},
        {"node changed before the last two levels only",
         {{1, "u", 25, 0.01, "3"},
          {2, "u", 50, 0.02, "12"},
          {3, "u", 75, 0.03, "12"},
          {4, "u", 100, 0.04, "12"}},
         false,
         "100 %",
         100},
        {"no rows", {}, false, "–", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvergenceTable table = table_of(c.rows);
        const StiffnessLeft s = stiffness_left(table, select_series(table, "u"), c.growing);
        EXPECT_EQ(stiffness_text(s), c.text);
        // The dash and the missing percentage must go together; a level is compared only where
        // there is a percentage, so the 0 in the dash cases is a filler.
        EXPECT_EQ(s.percent.has_value(), c.text != "–");
        if (s.percent) {
            EXPECT_EQ(s.at_level, c.at_level);
        }
    }
}

TEST(StiffnessLeft, VerdictEndsWithItWhereThereIsOne) {
    const ConvergenceTable softening = table_of({{1, "u", 20, 0.01},
                                                 {2, "u", 40, 0.02},
                                                 {3, "u", 60, 0.05},
                                                 {4, "u", 80, 0.2},
                                                 {5, "u", 70, 0.08},
                                                 {6, "u", 75, 0.1}});
    // Three levels meet in this sentence: 80 % was applied and then refined, 75 % is the last step
    // tried, and 70 % is the last one proven, so the stiffness belongs to 70 %.
    EXPECT_EQ(verdict_text(softening, select_series(softening, "u"), "u"),
              "Initial increments up to 80 % of the load (4 increments, 4 iterations); "
              "refinement of the last increment: 2 steps between 70 % and 75 %, last at node "
              "7; stiffness left at 70 %: 17 % of the first increments'.");
    // The node changes between 75 and 100 %, the two levels of the last secant; the percentage is
    // still given, with the change noted after it.
    const ConvergenceTable changed = table_of({{1, "u", 25, 0.01, "1"},
                                               {2, "u", 50, 0.02, "1"},
                                               {3, "u", 75, 0.03, "1"},
                                               {4, "u", 100, 0.04, "2"}});
    EXPECT_EQ(stiffness_clause(stiffness_left(changed, select_series(changed, "u"), false)),
              "stiffness left at 100 %: 100 % of the first increments' (node changed)");
    // Two levels give no stiffness, so the verdict must stop after the node, without a dash or an
    // empty clause.
    const ConvergenceTable two = table_of({{1, "u", 50, 0.01}, {2, "u", 100, 0.02}});
    EXPECT_EQ(verdict_text(two, select_series(two, "u"), "u"),
              "Initial increments only, up to 100 % of the load (2 increments, 2 iterations); "
              "last at node 7.");
}

// With IDs these same four points would give 100 %, as they lie on a straight path. Without the ID
// column nothing tells which row of a level is its last, so the result must equal a
// default-constructed one.
TEST(StiffnessLeft, NeedsTheIdsThatPickEachLevelsPoint) {
    const std::string bytes =
        "PAR;PERCENT_FORCE;VALUE\nu;25;0.01\nu;50;0.02\nu;75;0.03\nu;100;0.04\n";
    const ConvergenceTable table = parse_convergence_table(
        bytes, "t.grf", ColumnSet{Column::par, Column::percent_force, Column::value});
    EXPECT_EQ(stiffness_left(table, select_series(table, "u"), false), StiffnessLeft{});
}

// The sample tree's analyses, read as the overview and the report read them.
TEST(StiffnessLeft, OfTheSampleTreesAnalyses) {
    for (const sample_tree::Analysis& a : sample_tree::analyses) {
        SCOPED_TRACE(std::string(a.grf));
        // `CONVDIAG_SOURCE_DIR` comes from the build, so the samples are found whatever the
        // working directory.
        const std::string path = std::string(CONVDIAG_SOURCE_DIR) +
                                 "/examples/TEMP/$001$064.EP_Model_1/" + std::string(a.folder) +
                                 "/" + std::string(a.grf);
        FollowReader reader(path, ReadPurpose::summary);
        reader.read();
        // A warning is ruled out first, so that a wrong figure below can't be put down to a file
        // that was read badly.
        EXPECT_EQ(reader.warning(), "");
        // The runs count as ended, so a last level at full load is proven without a later row.
        const StiffnessLeft s =
            stiffness_left(reader.table(), select_series(reader.table(), "u"), false);
        EXPECT_EQ(stiffness_text(s), a.stiffness_left);
        // Both graph windows of the file say it in their verdict line.
        const std::string force = read_graph({path, GraphKind::force, "u", "1", ""}).verdict;
        EXPECT_EQ(read_graph({path, GraphKind::step, "u", "1", ""}).verdict, force);
        // The leading colon ties the match to the start of the figure, so an expected "17 %" isn't
        // found inside "117 %". The full stop right after the clause also means that no sample may
        // have a node change at its last two levels.
        EXPECT_NE(force.find(": " + std::string(a.stiffness_left) + " of the first increments'."),
                  std::string::npos)
            << force;
    }
}

} // namespace
} // namespace convdiag
