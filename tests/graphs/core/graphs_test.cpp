/*
 * Checks the figure descriptions of both graphs (parts, point labels, legend, title and axes) and
 * the errors that come in place of a figure. A test either sends a fixture file through
 * read_graph_figure, or parses a table from text and hands it to describe_force_figure and
 * describe_step_figure. Both graphs take the rows of one entity and split them where the force
 * first falls; they differ in what x shows, in the columns they need and in the label texts.
 */
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"

#include "base/core/error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace convdiag {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::string fixture(std::string_view name) {
    // The name is made a std::string first, because operator+ does not join a std::string and a
    // std::string_view in C++20.
    return std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/" + std::string(name);
}

// Keeps the order of the labels, so that ElementsAre checks their sequence as well as their texts.
std::vector<std::string> label_texts(const FigureDescription& f) {
    std::vector<std::string> out;
    for (const PointLabel& l : f.labels)
        out.push_back(l.text);
    return out;
}

std::vector<std::string> legend_texts(const FigureDescription& f) {
    std::vector<std::string> out;
    for (const LegendEntry& e : f.legend)
        out.push_back(e.text);
    return out;
}

TEST(Graphs, ForceFigureLabelsEachLevelWithItsIterations) {
    const FigureDescription f =
        read_graph_figure({fixture("split_refinement.grf"), GraphKind::force, "u", "1", "BEM 012"});
    EXPECT_EQ(f.width_in, 10);
    EXPECT_EQ(f.height_in, 6);
    EXPECT_EQ(f.title, "Project 1, combination \"BEM 012\", graph of u-values vs applied force");
    EXPECT_EQ(f.x_label, "Percentage of the applied force [%]");
    EXPECT_EQ(f.y_label, "Max. displacement u_total [m]");

    // ASSERT ends the test here if the count is wrong; with EXPECT, the indexing below would run
    // past the end of the vector.
    ASSERT_EQ(f.parts.size(), 2u);
    EXPECT_EQ(f.parts[0].name, "Initial increments");
    // The force rises to 30 and then falls to 25, and that fall is where the second part begins.
    EXPECT_THAT(f.parts[0].x, ElementsAre(10, 20, 30));
    EXPECT_THAT(f.parts[0].y, ElementsAre(0.001, 0.002, 0.003));
    EXPECT_EQ(f.parts[1].name, "Refinement of the last increment");
    EXPECT_THAT(f.parts[1].x, ElementsAre(25, 27.5));
    EXPECT_THAT(f.parts[1].y, ElementsAre(0.0025, 0.0027));

    ASSERT_EQ(f.legend.size(), 3u);
    EXPECT_THAT(legend_texts(f),
                ElementsAre("Initial increments", "Refinement of the last increment",
                            "'Black numbers' = iterations within increment"));
    EXPECT_EQ(f.legend[0].colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(f.legend[1].colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(f.legend[1].line, LineStyle::dashed);
    EXPECT_EQ(f.legend[2].colour, std::nullopt);

    // One label per force level, in ascending force, ITER as written ("3.0").
    EXPECT_THAT(label_texts(f), ElementsAre("1", "2", "1", "2", "3.0"));
    // Sorting by force mixes the two parts: 10, 20, 25, 27.5, 30. The last label therefore sits on
    // the last initial point (30, 0.003), not on 27.5, which is the last row of the refinement.
    ASSERT_EQ(f.labels.size(), 5u);
    const PointLabel& last = f.labels[4];
    EXPECT_EQ(last.x, 30);
    EXPECT_EQ(last.y, 0.003);
    EXPECT_EQ(last.dx_pt, 5);
    EXPECT_EQ(last.dy_pt, 5);
    EXPECT_EQ(last.align, HAlign::left);
    EXPECT_EQ(last.font_pt, 10);
    EXPECT_TRUE(last.arrow);
}

TEST(Graphs, StepFigureLabelsEveryPointWithNodeAndLoadFactor) {
    const FigureDescription f =
        read_graph_figure({fixture("split_refinement.grf"), GraphKind::step, "phi", "3", ""});
    EXPECT_EQ(f.title, "Project 3, combination \"\", graph of phi-values vs step");
    EXPECT_EQ(f.x_label, "Step number (cumulative iteration number)");
    EXPECT_EQ(f.y_label, "Max. rotation phi [rad]");

    // The "fi" rows: forces 10, 30, 25, 100 at steps 1, 3, 4, 5; the "phi" row is not used.
    ASSERT_EQ(f.parts.size(), 2u);
    // The fall from 30 to 25 at step 4 opens the second part. The later rise to 100 does not lead
    // back to the first one, although it is above every earlier force, so steps 4 and 5 stay
    // together.
    EXPECT_THAT(f.parts[0].x, ElementsAre(1, 3));
    EXPECT_THAT(f.parts[1].x, ElementsAre(4, 5));
    EXPECT_THAT(f.parts[1].y, ElementsAre(0.00025, 0.0004));
    EXPECT_THAT(legend_texts(f),
                ElementsAre("Initial increments", "Refinement of the last increment",
                            "'Black numbers' = Node (top) & Load factor (bottom)"));
    EXPECT_EQ(f.legend[2].colour, std::nullopt);

    // Unlike the force graph, the labels here follow the rows. Only the first one has "N" before
    // its node. The lower line is the force divided by 100 with one decimal: 10 gives 0.1 and 100
    // gives 1.0, while 25 gives 0.25, an exact tie that is printed as 0.2.
    EXPECT_THAT(label_texts(f), ElementsAre("N7\n0.1", "7\n0.3", "7\n0.2", "8\n1.0"));
    const PointLabel& label = f.labels[3];
    EXPECT_EQ(label.x, 5);
    EXPECT_EQ(label.y, 0.0004);
    EXPECT_EQ(label.dx_pt, 5);
    EXPECT_EQ(label.dy_pt, 5);
    EXPECT_EQ(label.align, HAlign::center);
    EXPECT_EQ(label.font_pt, 9);
    EXPECT_FALSE(label.arrow);
}

TEST(Graphs, BothGraphsSplitAtTheSameRow) {
    const FigureDescription a =
        read_graph_figure({fixture("split_refinement.grf"), GraphKind::force, "u", "1", "x"});
    const FigureDescription b =
        read_graph_figure({fixture("split_refinement.grf"), GraphKind::step, "u", "1", "x"});
    ASSERT_EQ(a.parts.size(), 2u);
    ASSERT_EQ(b.parts.size(), 2u);
    // Both graphs draw VALUE upwards and differ only in x (force or step), so equal y values show
    // that the refinement holds the same points in both.
    EXPECT_EQ(a.parts[1].y, b.parts[1].y);
    EXPECT_THAT(b.parts[0].x, ElementsAre(1, 2, 3));
    // The refinement forces 25 and 27.5 give 0.25 and 0.275, printed as 0.2 and 0.3; the last
    // label thus shows the same load factor as the one for force 30.
    EXPECT_THAT(label_texts(b),
                ElementsAre("N15\n0.1", "15\n0.2", "15\n0.3", "16\n0.2", "16\n0.3"));
}

TEST(Graphs, NoKeptRowsGiveOnlyTheNote) {
    // The only row is a "fi" row, so a request for "u" keeps nothing. The header also names the
    // columns in another order than the other tables here, as they are found by name.
    const ConvergenceTable t = parse_convergence_table(
        "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE\nfi;10;1;1;1;1;1\n", "t.grf",
        {Column::par, Column::percent_force, Column::value, Column::iter, Column::id, Column::step,
         Column::node});
    const FigureDescription a = describe_force_figure(t, "u", "1", "BEM");
    const FigureDescription b = describe_step_figure(t, "u", "1", "BEM");
    for (const FigureDescription* f : {&a, &b}) {
        EXPECT_TRUE(f->parts.empty());
        EXPECT_TRUE(f->labels.empty());
        ASSERT_EQ(f->legend.size(), 1u);
        EXPECT_EQ(f->legend[0].colour, std::nullopt);
    }
    EXPECT_EQ(a.legend[0].text, "'Black numbers' = iterations within increment");
    EXPECT_EQ(b.legend[0].text, "'Black numbers' = Node (top) & Load factor (bottom)");
}

TEST(Graphs, TitleAndAxisTakeTheEntityText) {
    // The last argument is put directly behind the entity and so brings its own hyphen. Empty
    // project and combination texts are kept as they are, without a substitute.
    EXPECT_EQ(graph_title("1", "BEM 012", "u", "-values vs applied force"),
              "Project 1, combination \"BEM 012\", graph of u-values vs applied force");
    EXPECT_EQ(graph_title("", "", "phi", "-values vs step"),
              "Project , combination \"\", graph of phi-values vs step");
    EXPECT_EQ(y_axis_label("phi"), "Max. rotation phi [rad]");
    EXPECT_EQ(y_axis_label("u"), "Max. displacement u_total [m]");
    // Only "phi", the spelling used in a request, gives the rotation axis; "fi", the spelling in
    // the PAR column, gets the displacement text.
    EXPECT_EQ(y_axis_label("fi"), "Max. displacement u_total [m]");
}

TEST(Graphs, FailuresComeBeforeAnyFigure) {
    // Graph #A does not need STEP; Graph #B does.
    EXPECT_NO_THROW(
        read_graph_figure({fixture("missing_column.grf"), GraphKind::force, "u", "1", ""}));
    EXPECT_THAT(
        [] {
            (void)read_graph_figure({fixture("missing_column.grf"), GraphKind::step, "u", "1", ""});
        },
        ThrowsMessage<Error>(
            HasSubstr("missing_column.grf: line 1: the header has no column \"STEP\"")));
    EXPECT_THAT(
        [] {
            (void)read_graph_figure({fixture("absent.grf"), GraphKind::force, "u", "1", ""});
        },
        ThrowsMessage<Error>(HasSubstr("absent.grf: the file does not exist")));

    // A table read for Graph #A cannot describe Graph #B.
    const ConvergenceTable t = parse_convergence_table(
        "PAR;PERCENT_FORCE;VALUE;ITER;ID\nu;1;1;1;1\n", "t.grf", force_graph_columns);
    // Parsing succeeds, since the force columns are all there; the error comes from describing the
    // step graph, which asks the table for a column it was not read with.
    EXPECT_THAT([&] { describe_step_figure(t, "u", "1", ""); },
                ThrowsMessage<Error>(HasSubstr("without its column \"STEP\"")));
}

TEST(Graphs, ValuesTooLargeToDrawAreRefusedByName) {
    // QCustomPlot keeps its old axes for a range of 1e250 or more: the figure would be an
    // empty frame, however the margins are computed.
    struct Case {
        std::string row; ///< PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE
        const char* why; ///< empty: drawn
    };
    // 1e200 is huge but below the limit of 1e249, so its row is drawn; the negative case shows
    // that the limit holds on both sides of zero.
    for (const Case& c : {Case{"u;20;1.7e308;1;2;2;15", "VALUE 1.7e+308 in data row 2"},
                          Case{"u;20;-1.7e308;1;2;2;15", "VALUE -1.7e+308 in data row 2"},
                          Case{"u;1e300;0.002;1;2;2;15", "PERCENT_FORCE 1e+300 in data row 2"},
                          Case{"u;20;1e200;1;2;2;15", ""}}) {
        SCOPED_TRACE(c.row);
        // The fixed first row can be drawn in both graphs, so the row under test is data row 2 in
        // the message; the header is not counted.
        const ConvergenceTable t = parse_convergence_table(
            "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE\nu;10;0.001;1;1;1;15\n" + c.row + "\n",
            "t.grf",
            {Column::par, Column::percent_force, Column::value, Column::iter, Column::id,
             Column::step, Column::node});
        for (const bool force : {true, false}) {
            const auto describe = [&] {
                (void)(force ? describe_force_figure(t, "u", "1", "")
                             : describe_step_figure(t, "u", "1", ""));
            };
            // Graph #B draws VALUE against STEP; PERCENT_FORCE is only in its labels.
            const bool drawn =
                *c.why == 0 || (!force && !std::string_view(c.why).starts_with("VALUE"));
            // For the row with force 1e300, the force graph is refused because that value lies on
            // its x axis, while the step graph is drawn. A VALUE of 1.7e308 is refused in both, as
            // both draw it on y.
            if (drawn) {
                EXPECT_NO_THROW(describe());
            } else {
                EXPECT_THAT(describe,
                            ThrowsMessage<Error>(AllOf(
                                HasSubstr(c.why), HasSubstr("is too large to draw: a graph shows "
                                                            "values between -1e+249 and 1e+249"))));
            }
        }
    }
    // The file's name comes first, as for any other fault of its content.
    EXPECT_THAT(
        [] {
            (void)read_graph_figure({fixture("huge_values.grf"), GraphKind::step, "u", "1", ""});
        },
        ThrowsMessage<Error>(HasSubstr("huge_values.grf: VALUE 1.7e+308 in data row 2")));
}

} // namespace
} // namespace convdiag
