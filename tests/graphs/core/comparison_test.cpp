/*
 * Checks how convergence curves of several analyses are laid over each other in one figure, from
 * table text to drawn parts, legend, CSV and verdict. Most tests build table bytes from a header
 * and generated rows, parse them into a curve, and pass a list of curves to the function under
 * test. Two shared tables carry most of the expectations: one whose last increment is refined, and
 * one that reaches full load. The reading tests go through files in a temporary tree instead, and
 * hand the reader its clock as a number, so growth and rest are tested without waiting. The
 * expected numbers follow from the rows of those tables, so changing a row means working out again
 * the points, counts and texts that depend on it.
 */
#include "graphs/core/comparison.h"

#include "base/core/error.h"
#include "tests/support/temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace convdiag {
namespace {

using test::TempTree;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The column order must match the format string in row(), which fills the fields by position.
constexpr std::string_view header = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";

/// A row of the entity `par` at `force` with `value`; ID and ITER as given.
std::string row(int id, std::string_view par, double force, double value, int iter = 1) {
    // A row that did not fit would be cut short and lose its line break, running into the next
    // one; the entity names and numbers used here stay far below 160 bytes.
    char text[160];
    // The id is written twice, as ID and as STEP, while INCR stays 1 and NODE 7: row(2, "u", 100,
    // 0.02) gives "4000001;2;2;1;1;u;100;0.02;7". The entity needs a precision because a
    // string_view need not end in a null character, and %g keeps six significant digits, enough
    // for the values here to read back unchanged.
    std::snprintf(text, sizeof text, "4000001;%d;%d;1;%d;%.*s;%g;%g;7\r\n", id, id, iter,
                  static_cast<int>(par.size()), par.data(), force, value);
    return text;
}

// Increments at 10, 20 and 30 %, then the last one refined at 25 and 27.5 %: the highest
// level a later, higher row proves is 25 %.
const std::string refined = std::string(header) + row(1, "u", 10, 0.001) +
                            row(2, "fi", 10, 0.0001) + row(3, "u", 20, 0.002, 2) +
                            row(4, "u", 30, 0.003, 3) + row(5, "u", 25, 0.0025) +
                            row(6, "u", 25, 0.0026, 2) + row(7, "u", 27.5, 0.0027);
// Full load without a refinement, its last level iterated twice.
const std::string full = std::string(header) + row(1, "u", 50, 0.01) + row(2, "u", 100, 0.02) +
                         row(3, "u", 100, 0.021, 2) + row(4, "fi", 100, 0.5);

// Goes through the real parser, so the curves under test rest on the same column lookup as those
// read from files.
ConvergenceTable table_of(const std::string& bytes) {
    return parse_convergence_table(bytes, "test.grf", force_graph_columns);
}

// The defaults describe the common case: the displacement rows of a run at rest, with no analysis
// type known.
ComparisonCurve curve_of(const std::string& bytes, std::string name, std::string type = {},
                         std::string_view entity = "u", bool growing = false) {
    return comparison_curve(table_of(bytes), entity, growing, std::move(name), std::move(type));
}

// The colour follows the index modulo the palette size, and the line style changes after each full
// pass through the palette. Index 2 * colours + 1 is therefore the second colour in the third
// style, and 3 * colours starts again at the first look.
TEST(Comparison, StylesCycleThePaletteThenTheInitialLine) {
    const std::size_t colours = std::size(comparison_palette);
    const struct {
        std::size_t index;
        Rgb colour;
        LineStyle initial;
    } cases[] = {
        {0, comparison_palette[0], LineStyle::solid},
        {colours - 1, comparison_palette[colours - 1], LineStyle::solid},
        {colours, comparison_palette[0], LineStyle::dotted},
        {2 * colours + 1, comparison_palette[1], LineStyle::dash_dot},
        {3 * colours, comparison_palette[0], LineStyle::solid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(comparison_style(c.index).colour, c.colour);
        EXPECT_EQ(comparison_style(c.index).initial, c.initial);
    }
    // No two of the first 24 analyses look alike, and none is white on the white plot.
    std::set<std::tuple<int, int, int, int>> seen;
    for (std::size_t i = 0; i < 3 * colours; ++i) {
        const ComparisonStyle s = comparison_style(i);
        EXPECT_NE(s.colour, (Rgb{255, 255, 255}));
        // A repeated pair of colour and line style collapses in the set, so the size check below
        // fails if two looks in the first three passes are equal.
        seen.insert({s.colour.r, s.colour.g, s.colour.b, static_cast<int>(s.initial)});
    }
    EXPECT_EQ(seen.size(), 3 * colours);
}

// A level counts as converged once a later row of the same entity lies higher. In the refined
// table 27.5 proves 25, but nothing after 30 exceeds it, so 30 stays unproven although it is the
// highest force. The end is the last row in file order, 27.5, and not the highest one. The row
// count leaves out other entities: six of the seven refined rows belong to u.
TEST(Comparison, CurveMarksTheHighestConvergedLevelAndTheEnd) {
    const struct {
        const char* name;
        // The "no rows" case binds this to a temporary string. Brace initialization of the
        // aggregate keeps that string alive as long as the array; giving the struct a constructor
        // would end this and leave the reference dangling.
        const std::string& bytes;
        bool growing;
        std::optional<DataPoint> converged;
        std::optional<DataPoint> end;
        std::size_t rows;
    } cases[] = {
        // The level's latest row, not its first: 25 % converged at its second iteration.
        {"refined", refined, false, DataPoint{25, 0.0026}, DataPoint{27.5, 0.0027}, 6},
        // A run at rest at full load proves its last level.
        {"full load", full, false, DataPoint{100, 0.021}, DataPoint{100, 0.021}, 3},
        // One still being written does not, yet.
        {"full load, growing", full, true, DataPoint{50, 0.01}, DataPoint{100, 0.021}, 3},
        {"no rows", std::string(header) + row(1, "fi", 10, 0.1), false, std::nullopt, std::nullopt,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ComparisonCurve curve = curve_of(c.bytes, "A", {}, "u", c.growing);
        EXPECT_EQ(curve.converged, c.converged);
        EXPECT_EQ(curve.end, c.end);
        EXPECT_EQ(curve.rows, c.rows);
    }
}

TEST(Comparison, FigureOverlaysEachAnalysisInItsColourKeepingTheSplit) {
    const std::vector<ComparisonCurve> curves{curve_of(refined, "BEM 012"),
                                              curve_of(full, "BEM 013")};
    // The last argument is the project number, which appears only in the title.
    const FigureDescription f = describe_comparison(curves, "u", "1");

    EXPECT_EQ(f.title, "Comparison, project 1, graph of u-values vs applied force");
    EXPECT_EQ(f.x_label, "Percentage of the applied force [%]");
    EXPECT_EQ(f.y_label, "Max. displacement u_total [m]");
    EXPECT_TRUE(f.labels.empty());

    const Rgb first = comparison_style(0).colour, second = comparison_style(1).colour;
    // Three curve parts (the first analysis split in two), then a circle and a square for
    // each analysis, over every curve.
    ASSERT_EQ(f.parts.size(), 7u);
    // The curve is split where the force falls back from 30 to 25: the rows before the fall form
    // the solid part, the rows after it the dashed one. Joining them would draw a line running
    // backwards.
    EXPECT_THAT(f.parts[0].x, ElementsAre(10, 20, 30));
    EXPECT_EQ(f.parts[0].line, LineStyle::solid);
    EXPECT_THAT(f.parts[1].x, ElementsAre(25, 25, 27.5));
    EXPECT_EQ(f.parts[1].line, LineStyle::dashed);
    EXPECT_THAT(f.parts[2].x, ElementsAre(50, 100, 100));
    for (int i : {0, 1})
        EXPECT_EQ(f.parts[i].colour, first);
    EXPECT_EQ(f.parts[2].colour, second);
    for (int i : {0, 1, 2})
        EXPECT_EQ(f.parts[i].marker, Marker::none);

    // In the second analysis the converged level and the last point coincide at 100 %, and both
    // markers are still expected, each as a part of its own with a single point.
    const struct {
        Rgb colour;
        Marker marker;
        double x, y;
    } markers[] = {{first, Marker::open_circle, 25, 0.0026},
                   {first, Marker::open_square, 27.5, 0.0027},
                   {second, Marker::open_circle, 100, 0.021},
                   {second, Marker::open_square, 100, 0.021}};
    for (std::size_t i = 0; i < std::size(markers); ++i) {
        SCOPED_TRACE(i);
        // The three curve parts come first, so marker i is part 3 + i; the size assertion above
        // guards this index.
        const SeriesPart& part = f.parts[3 + i];
        EXPECT_EQ(part.colour, markers[i].colour);
        EXPECT_EQ(part.marker, markers[i].marker);
        EXPECT_EQ(part.line, LineStyle::none);
        EXPECT_THAT(part.x, ElementsAre(markers[i].x));
        EXPECT_THAT(part.y, ElementsAre(markers[i].y));
    }

    // The dashed line, which any analysis may draw, is explained once in black, as the
    // markers are.
    const Rgb black{0, 0, 0};
    EXPECT_THAT(
        f.legend,
        ElementsAre(
            LegendEntry{"BEM 012", first, LineStyle::solid, Marker::none},
            LegendEntry{"BEM 013", second, LineStyle::solid, Marker::none},
            LegendEntry{"Refinement of the last increment", black, LineStyle::dashed, Marker::none},
            LegendEntry{"Highest converged level", black, LineStyle::none, Marker::open_circle},
            LegendEntry{"Last point", black, LineStyle::none, Marker::open_square}));
    // Without a refinement there is no dashed line to explain.
    const std::vector<ComparisonCurve> unrefined{curve_of(full, "A"), curve_of(full, "B")};
    for (const LegendEntry& e : describe_comparison(unrefined, "u", "1").legend)
        EXPECT_NE(e.line, LineStyle::dashed) << e.text;
}

// Past eleven analyses the legend would cover the curves: it names eight, the one that
// converged lowest among them wherever it stands, and ends with how many it leaves out.
TEST(Comparison, LegendOfManyAnalysesEndsWithHowManyMore) {
    // Converged at 10 %, below the others' full load.
    const std::string low = std::string(header) + row(1, "u", 10, 0.001) + row(2, "u", 20, 0.002) +
                            row(3, "u", 15, 0.003);
    // Up to eleven analyses are all named. From twelve on, seven come from the front and the
    // eighth is the lowest converged one: with 12, A10 joins A0 to A6 and 12 - 8 = 4 are left
    // over; with 30, A28 joins them and 22 are left.
    const struct {
        std::size_t count;
        std::vector<std::string> named; // the analyses' rows, before the markers' rows
    } cases[] = {
        {11, {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"}},
        {12, {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A10", "and 4 more"}},
        {13, {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A11", "and 5 more"}},
        {30, {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A28", "and 22 more"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<ComparisonCurve> curves;
        // The low analysis stands next to last, so in the longer lists neither a rule that takes
        // the first eight nor one that takes the last would name it by chance.
        for (std::size_t i = 0; i < c.count; ++i)
            curves.push_back(curve_of(i == c.count - 2 ? low : full, "A" + std::to_string(i)));
        const FigureDescription f = describe_comparison(curves, "u", "1");
        std::vector<std::string> rows;
        for (const LegendEntry& e : f.legend)
            rows.push_back(e.text);
        // The dashed line's row is expected here because the low analysis falls back from 20 % to
        // 15 % and so has a refinement part.
        std::vector<std::string> expected = c.named;
        for (const char* marker :
             {"Refinement of the last increment", "Highest converged level", "Last point"})
            expected.push_back(marker);
        EXPECT_EQ(rows, expected);
        // "and N more" is a note: text alone.
        if (c.count > 11)
            EXPECT_FALSE(f.legend[8].colour);
        // Every curve is drawn all the same, with its markers.
        EXPECT_EQ(f.parts.size(), c.count + 2 * c.count + 1);
    }
}

// The tables spell this entity "fi" in PAR while the caller asks for "phi", so the test also pins
// that mapping. Each table holds one such row, which makes a curve of a single point.
TEST(Comparison, PhiComparesTheRotationRowsOnly) {
    const std::vector<ComparisonCurve> curves{curve_of(refined, "A", {}, "phi"),
                                              curve_of(full, "B", {}, "phi")};
    const FigureDescription f = describe_comparison(curves, "phi", "2");
    EXPECT_EQ(f.title, "Comparison, project 2, graph of phi-values vs applied force");
    EXPECT_EQ(f.y_label, "Max. rotation phi [rad]");
    ASSERT_GE(f.parts.size(), 2u);
    EXPECT_THAT(f.parts[0].y, ElementsAre(0.0001));
    EXPECT_THAT(f.parts[1].y, ElementsAre(0.5));
}

// An unknown type counts as different from a known one, but adds no empty parentheses: "a.grf"
// stays bare while its neighbour gets its type.
TEST(Comparison, LegendAddsTheTypeOnlyWhenTheTypesDiffer) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> analyses; // name, type
        std::vector<std::string> legend;
    } cases[] = {
        {"same type",
         {{"BEM 1", "Nonlinear analysis"}, {"BEM 2", "Nonlinear analysis"}},
         {"BEM 1", "BEM 2"}},
        {"types differ",
         {{"BEM 1", "Nonlinear analysis"},
          {"IMP 1", "Initial global geometrical imperfection analysis"}},
         {"BEM 1 (Nonlinear analysis)",
          "IMP 1 (Initial global geometrical imperfection analysis)"}},
        {"one type unknown",
         {{"a.grf", ""}, {"BEM 2", "Nonlinear analysis"}},
         {"a.grf", "BEM 2 (Nonlinear analysis)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ComparisonCurve> curves;
        for (const auto& [name, type] : c.analyses)
            curves.push_back(curve_of(full, name, type));
        EXPECT_EQ(comparison_legend_names(curves), c.legend);
        const FigureDescription f = describe_comparison(curves, "u", "1");
        // The analyses' names open the figure's legend in the order of the curves, ahead of the
        // rows that explain lines and markers.
        EXPECT_EQ(f.legend[0].text, c.legend[0]);
        EXPECT_EQ(f.legend[1].text, c.legend[1]);
    }
}

TEST(Comparison, CsvPutsTheAnalysisInFront) {
    const std::vector<ComparisonCurve> curves{curve_of(full, "BEM; 1"), curve_of(refined, "B")};
    const std::string csv = comparison_csv(curves);
    // The inner find stops at the end of the header line and the outer one at the end of the first
    // data row, so the substring is exactly these two lines with their breaks. The name holds the
    // separator ";" and must therefore be quoted.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2) + 2),
              "analysis;part;x;y;label\r\n\"BEM; 1\";Initial increments only;50;0.01;1\r\n");
    // The leading line break pins the name to the start of a row.
    EXPECT_THAT(csv, HasSubstr("\r\nB;Refinement of the last increment;27.5;0.0027;1\r\n"));
    // One row per drawn point of each analysis, and no marker rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3 + 6);
}

// A tie names every analysis in it; the verdict's parentheses hold names, not the types the
// legend adds in its own parentheses, unless two analyses share a name.
TEST(Comparison, VerdictNamesEveryAnalysisOfATieOnce) {
    // Names in a tie keep the order of the curves, hence "B, A" in the second case, and when all
    // share one level the part about the highest is dropped. With a shared name only the analyses
    // that bear it get their type in square brackets; BEM 2 stays bare.
    const struct {
        const char* name;
        std::vector<std::tuple<const std::string*, std::string, std::string>> analyses;
        std::string verdict;
    } cases[] = {
        {"ties at both ends",
         {{&full, "B", ""}, {&refined, "A", ""}, {&full, "D", ""}, {&refined, "C", ""}},
         "Lowest converged level: 25 % (A, C); highest: 100 % (B, D)."},
        {"every analysis at one level",
         {{&full, "B", ""}, {&full, "A", ""}},
         "Lowest converged level: 100 % (B, A)."},
        {"types differ",
         {{&refined, "NC 101", "Nonlinear analysis"},
          {&full, "BEM 012", "Nonlinear stability - initial state"}},
         "Lowest converged level: 25 % (NC 101); highest: 100 % (BEM 012)."},
        {"two analyses of one name",
         {{&refined, "BEM 1", "Nonlinear analysis"},
          {&full, "BEM 1", "Nonlinear stability - initial state"},
          {&full, "BEM 2", "Nonlinear analysis"}},
         "Lowest converged level: 25 % (BEM 1 [Nonlinear analysis]); highest: 100 % (BEM 1 "
         "[Nonlinear stability - initial state], BEM 2)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ComparisonCurve> curves;
        for (const auto& [bytes, name, type] : c.analyses)
            curves.push_back(curve_of(*bytes, name, type));
        EXPECT_EQ(comparison_verdict(curves), c.verdict);
    }
}

// C has a single row at 10 %, with no later higher row and short of full load, so it proves
// nothing. It is listed apart and does not become the lowest level, although 10 is below 25.
TEST(Comparison, VerdictNamesTheGoverningAnalysis) {
    const std::vector<ComparisonCurve> curves{
        curve_of(full, "B"), curve_of(refined, "A"),
        curve_of(std::string(header) + row(1, "u", 10, 1), "C")};
    EXPECT_EQ(comparison_verdict(curves), "Lowest converged level: 25 % (A); highest: 100 % (B). "
                                          "No converged level proven: C.");
    EXPECT_EQ(comparison_verdict(std::span(curves).first(1)), "Lowest converged level: 100 % (B).");
}

// Each analysis after the first fails in another way: a header without the needed columns, a table
// without rows, a file that does not exist, and a problem known before reading and passed in the
// request's last field. None of them may stop A from being drawn.
TEST(ComparisonReading, BadFileIsNamedAndTheOthersDrawn) {
    TempTree tree;
    const std::string good = tree.file("a.grf", full);
    const std::string broken = tree.file("b.grf", "NNC;ID;STEP\r\n1;2;3\r\n");
    const std::string empty = tree.file("c.grf", std::string(header));
    const std::string missing = tree.path("d.grf");
    ComparisonReading reading({{{good, "A", "", ""},
                                {broken, "B", "", ""},
                                {empty, "C", "", ""},
                                {missing, "D", "", ""},
                                {"", "E", "", "the analysis folder is missing"}},
                               "u",
                               "1"});
    EXPECT_TRUE(reading.read(0));
    // A table without rows still yields a curve, yet is reported as a failure too, so the curves
    // and failures add up to more than the five analyses.
    EXPECT_EQ(reading.curve_count(), 2u); // A, and C without rows
    EXPECT_EQ(reading.rows_drawn(), 3u);
    const std::vector<ComparisonFailure> failures = reading.failures();
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0].file, broken);
    EXPECT_THAT(failures[0].text(),
                testing::StartsWith(broken + ": line 1: the header has no column"));
    // A failure's text starts with the file path; where the path is empty, as for E, the analysis
    // name takes its place.
    EXPECT_EQ(failures[1].text(), empty + ": no rows of u in this file");
    EXPECT_EQ(failures[2].file, missing);
    EXPECT_EQ(failures[3].text(), "E: the analysis folder is missing");
    for (const ComparisonFailure& f : failures)
        EXPECT_FALSE(f.curve_kept);

    // The export draws nothing from a comparison with a hole in it, and names every hole.
    try {
        (void)read_comparison(reading.request());
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(broken));
        EXPECT_THAT(e.what(), HasSubstr(missing));
        EXPECT_THAT(e.what(), HasSubstr(empty + ": no rows of u"));
    }
}

// PAR is matched exactly: neither the capital "U" nor " u" with a leading space counts as u. The
// message puts the found values in quotes so that such a space can be seen.
TEST(ComparisonReading, AFileWithoutRowsOfTheEntityNamesItsParValues) {
    TempTree tree;
    const std::string good = tree.file("a.grf", full);
    const std::string upper =
        tree.file("b.grf", std::string(header) + "4000001;1;1;1;1;U;50;0.001;12\r\n"
                                                 "4000001;2;2;1;1; u;100;0.002;12\r\n");
    ComparisonReading reading({{{good, "A", "", ""}, {upper, "B", "", ""}}, "u", "1"});
    EXPECT_TRUE(reading.read(0));
    const std::vector<ComparisonFailure> failures = reading.failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text(),
              upper + ": no rows of u in this file (PAR values found: \"U\", \" u\")");
}

// The result of read tells whether the curves changed, not whether the reading went well: the last
// read here records a failure and still returns false, because the old curve is kept.
TEST(ComparisonReading, GrowingFileUpdatesItsCurveAndAFailureKeepsIt) {
    TempTree tree;
    const std::string a = tree.file("a.grf", std::string(header) + row(1, "u", 10, 0.001));
    const std::string b = tree.file("b.grf", full);
    ComparisonReading reading({{{a, "A", "", ""}, {b, "B", "", ""}}, "u", "1"});
    ASSERT_TRUE(reading.read(1000));
    EXPECT_FALSE(reading.read(1500)); // nothing new

    // Writes the same path again with one more row, as a running analysis would leave it.
    tree.file("a.grf", std::string(header) + row(1, "u", 10, 0.001) + row(2, "u", 20, 0.002));
    EXPECT_TRUE(reading.read(2000));
    EXPECT_THAT(reading.describe().parts[0].x, ElementsAre(10, 20));

    // Written again without its columns: the last curve stays, and says so.
    tree.file("a.grf", "NNC;ID\r\n1;2\r\n");
    EXPECT_FALSE(reading.read(2500));
    EXPECT_THAT(reading.describe().parts[0].x, ElementsAre(10, 20));
    const std::vector<ComparisonFailure> failures = reading.failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, a);
    EXPECT_TRUE(failures[0].curve_kept);
}

// The second read sees the file grown, so its last level of 100 % is not yet proven and 50 %
// stands, passed by the later row.
TEST(ComparisonReading, AFileAtRestProvesItsLastLevelOnceItStopsGrowing) {
    TempTree tree;
    const std::string a = tree.file("a.grf", std::string(header) + row(1, "u", 50, 0.01));
    ComparisonReading reading({{{a, "A", "", ""}}, "u", "1"});
    reading.read(0);
    tree.file("a.grf", std::string(header) + row(1, "u", 50, 0.01) + row(2, "u", 100, 0.02));
    reading.read(1000);
    EXPECT_EQ(reading.curves()[0].converged, (DataPoint{50, 0.01})); // still being written
    // The file is not touched between these reads. Time alone ends the growing state, and the read
    // must report a change because the converged point moves to 100 %. The time given is exactly
    // one window after the growth was seen, so the window's end already counts as rest.
    EXPECT_TRUE(reading.read(1000 + growing_window_ms));
    EXPECT_EQ(reading.curves()[0].converged, (DataPoint{100, 0.02}));
}

} // namespace
} // namespace convdiag
