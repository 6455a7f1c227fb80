/*
 * Checks the CSV text made from a figure, first with a figure built by hand and then with one
 * described from a parsed table. Each drawn point becomes one row, part after part, and a label is
 * matched to its point by position.
 */
#include "graphs/core/figure_csv.h"

#include "graphs/core/convergence_table.h"
#include "graphs/core/force_step_figures.h"

#include <gtest/gtest.h>

namespace convdiag {
namespace {

TEST(FigureCsv, OneRowPerDrawnPointWithTheLabelAtThatPoint) {
    FigureDescription figure;
    figure.parts.push_back({"Initial increments",
                            {0, 0, 255},
                            LineStyle::solid,
                            {20, 20, 30},
                            {0.001, 0.001, -0.0025}});
    // The semicolon in this part's name is the field separator, so the name must come out in
    // quotes.
    figure.parts.push_back({"Refinement; last", {255, 0, 0}, LineStyle::dashed, {25}, {0.5}});
    // Two labels at one place go to the two points there, in order; one line break and
    // one quote make a quoted field.
    figure.labels.push_back({20, 0.001, "first"});
    figure.labels.push_back({30, -0.0025, "15\n0.3"});
    figure.labels.push_back({20, 0.001, "say \"2\""});
    // Rows end with CR LF, while the break inside a label stays a single LF. The point at 25 has
    // no label and its row ends with an empty field.
    EXPECT_EQ(figure_csv(figure), "part;x;y;label\r\n"
                                  "Initial increments;20;0.001;first\r\n"
                                  "Initial increments;20;0.001;\"say \"\"2\"\"\"\r\n"
                                  "Initial increments;30;-0.0025;\"15\n0.3\"\r\n"
                                  "\"Refinement; last\";25;0.5;\r\n");
}

TEST(FigureCsv, GraphBGivesEveryPointItsNodeAndLoadFactor) {
    const std::string grf = "PAR;PERCENT_FORCE;VALUE;ITER;ID;STEP;NODE\r\n"
                            "u;10;0.1;1;1;1;5\r\nu;20;0.2;2;2;2;5\r\nu;15;0.15;1;3;3;6\r\n";
    const ConvergenceTable table = parse_convergence_table(grf, "t.grf", step_graph_columns);
    const FigureDescription figure = describe_step_figure(table, "u", "1", "");
    const std::string csv = figure_csv(figure);
    // The label joins NODE and the load factor, PERCENT_FORCE / 100 with one decimal: 10 gives
    // 0.1, and 15 appears as 0.1, not 0.2. The third row, whose force falls from 20 to 15, goes to
    // the refinement part.
    EXPECT_EQ(csv, "part;x;y;label\r\n"
                   "Initial increments;1;0.1;\"5\n0.1\"\r\n"
                   "Initial increments;2;0.2;\"5\n0.2\"\r\n"
                   "Refinement of the last increment;3;0.15;\"6\n0.1\"\r\n");
}

} // namespace
} // namespace convdiag
