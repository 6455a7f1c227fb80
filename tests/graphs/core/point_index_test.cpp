#include "graphs/core/point_index.h"

#include "graphs/core/convergence_table.h"
#include "graphs/core/graph_reading.h"
#include "graphs/core/series.h"
#include "tests/support/temp_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace convdiag {
namespace {

// SCIA Engineer's nine columns with CR LF, a blank line, a quoted NODE with a ';' inside and
// a refinement from the last row on (15 < 20).
constexpr std::string_view fixture = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n"
                                     "4000001;1;1;1;1;u;10;0.00040180;1187\r\n"
                                     "4000001;2;1;1;1;fi;10;0.00007615;312\r\n"
                                     "\r\n"
                                     "4000001;3;2;1;2;u;10;0.00044198;1187\r\n"
                                     "4000001;4;2;1;2;fi;10;0.00008376;312\r\n"
                                     "4000001;5;3;2;1;u;20;0.0009;\"N 12;3\"\r\n"
                                     "4000001;7;4;2;2;u;20;0.0010;1187\r\n"
                                     "4000001;9;5;3;1;u;15;0.0008;1187\r\n";

/// The file's lines, numbered from 1, split at its CR LF by hand.
std::vector<std::string> file_lines(std::string_view bytes) {
    std::vector<std::string> lines{""};
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.emplace_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(PointRows, EachPointIsItsRowAsTheFileHoldsIt) {
    const ConvergenceTable table = parse_convergence_table(
        std::string(fixture), "f.grf", force_graph_columns | ColumnSet{Column::step, Column::node});
    const std::vector<std::string> lines = file_lines(fixture);
    for (Column x : {Column::percent_force, Column::step}) {
        const ConvergenceSeries series = select_series(table, "u");
        const PointRows rows(table, series, x, x == Column::percent_force);
        ASSERT_EQ(rows.size(), 5u);
        const std::vector<std::size_t> expected_lines = {2, 5, 7, 8, 9};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows.line(i), expected_lines[i]);
            EXPECT_EQ(rows.row_bytes(i), lines[expected_lines[i]]);
            EXPECT_EQ(rows.x(i), table.number(x, series.rows[i]));
            EXPECT_EQ(rows.y(i), table.number(Column::value, series.rows[i]));
        }
    }
}

TEST(PointRows, TheTextNamesEveryCellAsWritten) {
    const ConvergenceTable table =
        parse_convergence_table(std::string(fixture), "f.grf", force_graph_columns);
    const ConvergenceSeries series = select_series(table, "u");
    const PointRows force(table, series, Column::percent_force, true);
    // Level 10 % took two iterations: its row of the largest ID, 3, says ITER 2.
    EXPECT_EQ(force.text(0), "Initial increments\n"
                             "STEP: 1\n"
                             "ITER: 1\n"
                             "PERCENT_FORCE: 10\n"
                             "VALUE: 0.00040180\n"
                             "NODE: 1187\n"
                             "NNC: 4000001\n"
                             "ID: 1\n"
                             "INCR: 1\n"
                             "PAR: u\n"
                             "Iterations at this level: 2\n"
                             "Line 2 of the file");
    EXPECT_EQ(force.text(2), "Initial increments\n"
                             "STEP: 3\n"
                             "ITER: 1\n"
                             "PERCENT_FORCE: 20\n"
                             "VALUE: 0.0009\n"
                             "NODE: N 12;3\n"
                             "NNC: 4000001\n"
                             "ID: 5\n"
                             "INCR: 2\n"
                             "PAR: u\n"
                             "Iterations at this level: 2\n"
                             "Line 7 of the file");
    // Graph #B names no level; a comparison names the analysis first.
    const ConvergenceTable steps =
        parse_convergence_table(std::string(fixture), "f.grf", step_graph_columns);
    const PointRows step(steps, select_series(steps, "u"), Column::step, false, "BEM 012");
    EXPECT_EQ(step.text(4), "BEM 012\n"
                            "Refinement of the last increment\n"
                            "STEP: 5\n"
                            "ITER: 1\n"
                            "PERCENT_FORCE: 15\n"
                            "VALUE: 0.0008\n"
                            "NODE: 1187\n"
                            "NNC: 4000001\n"
                            "ID: 9\n"
                            "INCR: 3\n"
                            "PAR: u\n"
                            "Line 9 of the file");
}

TEST(PointRows, AFollowedFileKeepsEveryRowsPlace) {
    // Continued in pieces cut anywhere, even inside a CR LF or a quote, the rows lie where a
    // read of the whole file finds them.
    const ConvergenceTable whole =
        parse_convergence_table(std::string(fixture), "f.grf", force_graph_columns);
    for (std::size_t cut : {std::size_t{60}, std::size_t{91}, std::size_t{95}, std::size_t{190},
                            fixture.size() - 1}) {
        ConvergenceTable table = parse_convergence_table(std::string(fixture.substr(0, cut)),
                                                         "f.grf", force_graph_columns);
        continue_convergence_table(table, fixture.substr(table.consumed_bytes()), "f.grf");
        ASSERT_EQ(table.row_count(), whole.row_count()) << cut;
        for (std::size_t row = 0; row < whole.row_count(); ++row) {
            EXPECT_EQ(table.line_of(row), whole.line_of(row)) << cut;
            EXPECT_EQ(table.row_bytes(row), whole.row_bytes(row)) << cut;
        }
    }
}

TEST(PointRows, TheGraphReadingGivesTheRowsItDraws) {
    test::TempTree tree;
    const std::string path = tree.file("a.grf", fixture);
    GraphReading reading({path, GraphKind::force, "u", "1", "BEM"});
    reading.read();
    const std::shared_ptr<const PointIndex> index = reading.point_index();
    ASSERT_EQ(index->size(), 5u);
    const FigureDescription figure = reading.describe().figure;
    std::size_t point = 0;
    for (const SeriesPart& part : figure.parts)
        for (std::size_t i = 0; i < part.x.size(); ++i, ++point) {
            EXPECT_EQ(index->x(point), part.x[i]);
            EXPECT_EQ(index->y(point), part.y[i]);
            EXPECT_TRUE(index->text(point).starts_with(part.name + "\n"));
        }
}

/// A table of `rows` u rows whose points cluster, repeat and stack as real runs do: levels
/// of many iterations at one force, equal values, and a few points far out.
std::string random_table(std::mt19937& random, std::size_t rows) {
    std::string text = "ID;ITER;PAR;PERCENT_FORCE;VALUE;INCR\n";
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<double> unit(0, 1);
    double force = 0, value = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        switch (kind(random)) {
        case 0: // a point far from the rest
            force = unit(random) * 1000 - 500;
            value = unit(random) * 10 - 5;
            break;
        case 1: // the very point of the row before
            break;
        case 2:
        case 3: // a new level
            force = std::round(unit(random) * 100 * 4) / 4;
            value = std::round(unit(random) * 1000) / 1e4;
            break;
        default: // the next iteration at the same level, nearly where the last one was
            value += (unit(random) - 0.5) * 1e-4;
        }
        char line[128];
        std::snprintf(line, sizeof line, "%zu;%zu;u;%.17g;%.17g;%zu\n", i + 1, i % 7 + 1, force,
                      value, i / 3);
        text += line;
    }
    return text;
}

TEST(PointIndex, FindsThePointABruteForceSearchOverTheRowsFinds) {
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 40; ++round) {
        // Two or three curves, as in a comparison; later curves lie on top of earlier ones.
        std::vector<ConvergenceTable> tables;
        std::vector<std::shared_ptr<const PointRows>> curves;
        const int count = 1 + round % 3;
        for (int c = 0; c < count; ++c) {
            tables.push_back(parse_convergence_table(random_table(random, 50 + 97 * (round % 5)),
                                                     "r.grf", force_graph_columns));
            curves.push_back(std::make_shared<const PointRows>(
                tables.back(), select_series(tables.back(), "u"), Column::percent_force, true));
        }
        const PointIndex index(curves);

        for (int view = 0; view < 8; ++view) {
            // From a wide view down to one that shows a hundred-thousandth of a level.
            const double zoom = std::pow(10.0, unit(random) * 6 - 1);
            const AxisScale x{unit(random) * 100, 80, 9.0 * zoom};
            const AxisScale y{unit(random) * 0.1, 620, -5000.0 * zoom * (0.5 + unit(random))};
            for (int query = 0; query < 60; ++query) {
                // Mostly right at a point, the hard case for ties and crowds; else anywhere.
                double px = unit(random) * 1000, py = unit(random) * 600;
                const ConvergenceTable& t = tables[random() % tables.size()];
                if (query % 3 != 0 && t.row_count() > 0) {
                    const std::size_t row = random() % t.row_count();
                    px = x.pixel(t.number(Column::percent_force, row)) + unit(random) * 4 - 2;
                    py = y.pixel(t.number(Column::value, row)) + unit(random) * 4 - 2;
                }
                const double radius = 6;

                // The brute force: every row of every table, in drawing order, by the
                // distance of its pixel to the mouse's.
                double best = INFINITY, second = INFINITY;
                std::size_t best_point = 0, number = 0;
                for (const ConvergenceTable& each : tables)
                    for (std::size_t row = 0; row < each.row_count(); ++row, ++number) {
                        const double d =
                            std::hypot(x.pixel(each.number(Column::percent_force, row)) - px,
                                       y.pixel(each.number(Column::value, row)) - py);
                        if (d < best) {
                            second = best;
                            best = d;
                            best_point = number;
                        } else if (d == best) {
                            second = d;
                            best_point = number;
                        } else if (d < second) {
                            second = d;
                        }
                    }

                const std::optional<PointHit> hit = index.nearest(x, y, px, py, radius);
                // Both sides round: data values of a few hundred at a million pixels per
                // unit leave the last 1e-7 pixels to chance.
                const double slack = 1e-6;
                if (best > radius + slack) {
                    EXPECT_FALSE(hit) << round << ' ' << view << ' ' << query;
                    continue;
                }
                if (best < radius - slack) {
                    ASSERT_TRUE(hit) << round << ' ' << view << ' ' << query;
                    EXPECT_NEAR(hit->distance, best, slack);
                    // Where two rows are as near, either may be found by its rounding; the
                    // same point drawn twice is the later one, on top.
                    if (second - best > slack || second == best) {
                        EXPECT_EQ(hit->point, best_point) << round << ' ' << view << ' ' << query;
                    }
                }
            }
        }
    }
}

TEST(PointIndex, FindsNothingWithoutPointsOrAView) {
    const ConvergenceTable table = parse_convergence_table(
        "ID;ITER;PAR;PERCENT_FORCE;VALUE\n1;1;u;10;0.5\n", "t.grf", force_graph_columns);
    const auto rows = std::make_shared<const PointRows>(table, select_series(table, "u"),
                                                        Column::percent_force, true);
    const PointIndex index({rows});
    const AxisScale x{0, 0, 10}, y{0, 600, -1000};
    ASSERT_TRUE(index.nearest(x, y, 100, 100, 6));
    EXPECT_EQ(index.nearest(x, y, 100, 100, 6)->distance, 0);
    EXPECT_FALSE(index.nearest(x, y, 107, 100, 6));
    EXPECT_FALSE(index.nearest({0, 0, 0}, y, 100, 100, 6)); // an axis of no width
    EXPECT_FALSE(PointIndex({}).nearest(x, y, 100, 100, 6));
    const ConvergenceTable phi_only = parse_convergence_table(
        "ID;ITER;PAR;PERCENT_FORCE;VALUE\n1;1;fi;10;0.5\n", "t.grf", force_graph_columns);
    EXPECT_FALSE(
        PointIndex({std::make_shared<const PointRows>(phi_only, select_series(phi_only, "u"),
                                                      Column::percent_force, true)})
            .nearest(x, y, 100, 100, 6));
}

} // namespace
} // namespace convdiag
