#include "graphs/core/verdict.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <optional>
#include <string>

namespace convdiag {
namespace {

/// A table of rows given as (PAR, PERCENT_FORCE, NODE).
ConvergenceTable table_of(const std::vector<std::tuple<std::string, double, std::string>>& rows,
                          ColumnSet columns = {Column::par, Column::percent_force, Column::node}) {
    std::string bytes = "PAR;PERCENT_FORCE;NODE\n";
    for (const auto& [par, force, node] : rows)
        bytes += par + ";" + plain_number_text(force) + ";" + node + "\n";
    return parse_convergence_table(bytes, "t.grf", columns);
}

TEST(Verdict, SumsUpTheRowsTheGraphDraws) {
    struct Case {
        std::string name;
        std::vector<std::tuple<std::string, double, std::string>> rows;
        std::string entity;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no refinement: levels and iterations, fi rows not counted",
         {{"u", 10, "1"},
          {"fi", 10, "7"},
          {"u", 10, "2"},
          {"u", 20, "3"},
          {"u", 20, "4"},
          {"u", 100, "245"},
          {"fi", 100, "8"}},
         "u",
         "Initial increments only, up to 100 % of the load (3 increments, 5 iterations); "
         "last at node 245."},
        {"refinement between the smallest and largest level after the split",
         {{"u", 80, "9"},
          {"u", 90, "9"},
          {"u", 90, "10"},
          {"u", 85, "11"},
          {"u", 87.5, "12"},
          {"u", 86.25, "15"}},
         "u",
         "Initial increments up to 90 % of the load (2 increments, 3 iterations); refinement "
         "of the last increment: 3 steps between 85 % and 87.5 %, last at node 15."},
        {"a later decrease stays in the refinement; one refinement level",
         {{"fi", 10, "1"}, {"fi", 5, "2"}, {"u", 1, "3"}, {"fi", 5, "N 4"}},
         "phi",
         "Initial increments up to 10 % of the load (1 increment, 1 iteration); refinement "
         "of the last increment: 2 steps at 5 %, last at node N 4."},
        {"one row",
         {{"u", 12.5, "1187"}},
         "u",
         "Initial increments only, up to 12.5 % of the load (1 increment, 1 iteration); "
         "last at node 1187."},
        {"empty node cell",
         {{"u", 10, ""}, {"u", 5, ""}},
         "u",
         "Initial increments up to 10 % of the load (1 increment, 1 iteration); refinement "
         "of the last increment: 1 step at 5 %."},
        {"no rows of the entity: the PAR values found are named",
         {{"u", 10, "1"}},
         "phi",
         "No rows of phi in this file (PAR values found: \"u\")."},
        // PAR must be exactly "u": what comes close is named, each value once, in file order.
        {"no rows of u, only of near codes",
         {{"U", 10, "1"}, {" u", 10, "1"}, {"U", 20, "2"}, {"u ", 20, "2"}},
         "u",
         "No rows of u in this file (PAR values found: \"U\", \" u\", \"u \")."},
        {"no rows of u, many other codes",
         {{"a", 1, ""},
          {"b", 1, ""},
          {"c", 1, ""},
          {"d", 1, ""},
          {"e", 1, ""},
          {"f", 1, ""},
          {"g", 1, ""},
          {"a", 1, ""}},
         "u",
         "No rows of u in this file (PAR values found: \"a\", \"b\", \"c\", \"d\", \"e\", "
         "\"f\", ...)."},
        {"no rows at all", {}, "u", "No rows of u in this file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvergenceTable table = table_of(c.rows);
        EXPECT_EQ(verdict_text(table, select_series(table, c.entity), c.entity), c.expected);
    }
}

TEST(Verdict, NodeIsLeftOutWhenTheTableHasNoNodeColumn) {
    const ConvergenceTable table =
        table_of({{"u", 10, "1"}, {"u", 20, "2"}}, {Column::par, Column::percent_force});
    EXPECT_EQ(verdict_text(table, select_series(table, "u"), "u"),
              "Initial increments only, up to 20 % of the load (2 increments, 2 iterations).");
}

/// Sets the C locale, and where the standard library has locales the C++ one too, to German,
/// whose decimal separator is a comma, and puts the "C" locale back at the end.
class GermanLocale {
  public:
    GermanLocale() {
        // Debian's locales-all has the first; Windows knows the others.
        for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"})
            if (std::setlocale(LC_ALL, name)) {
                name_ = name;
                break;
            }
#ifndef _WIN32
        // MinGW's standard library has the "C" locale only; its C runtime is set above.
        if (!name_.empty())
            std::locale::global(std::locale(name_));
#endif
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    /// The locale's name, or empty when the system has no German locale.
    const std::string& name() const {
        return name_;
    }

  private:
    std::string name_;
};

TEST(Verdict, NumbersAreWrittenLikeTheLabels) {
    // A decimal comma of the user's locale must not reach the text. Without a German
    // locale the case cannot be made, and a test that passes without trying is no test.
    const GermanLocale german;
    ASSERT_FALSE(german.name().empty())
        << "no German locale on this system (Debian: the package locales-all)";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',') << german.name();
    const std::vector<std::pair<double, std::string>> cases = {{87.5, "87.5"},
                                                               {100, "100"},
                                                               {86.25, "86.25"},
                                                               {0.1, "0.1"},
                                                               {-0.0, "0"},
                                                               {1e-7, "0.0000001"},
                                                               {1e21, "1000000000000000000000"},
                                                               {100.0 / 3, "33.333333333333336"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(plain_number_text(value), text);
}

// Applied is the highest level applied; converged the highest one the rows prove: a later
// row at a higher level, or a run that stopped growing at full load without a refinement.
TEST(LoadLevels, AppliedAndWhatTheRowsProveConverged) {
    constexpr std::optional<double> none;
    struct Case {
        std::string name;
        std::vector<double> levels;
        bool growing;
        std::optional<double> applied, converged;
    };
    const std::vector<Case> cases = {
        {"no rows", {}, false, none, none},
        {"one row below full load", {10}, false, 10, none},
        {"one row at full load, stopped", {100}, false, 100, 100},
        {"one row at full load, still growing", {100}, true, 100, none},
        {"equal levels prove nothing until a higher one", {10, 10, 10}, false, 10, none},
        {"equal levels, then higher", {10, 10, 20, 20}, false, 20, 10},
        {"full load reached and stopped", {50, 75, 100, 100}, false, 100, 100},
        {"full load reached, still growing", {50, 75, 100, 100}, true, 100, 75},
        {"refinement of one level: that level failed", {80, 90, 85, 85}, false, 90, 80},
        {"refinement between two levels", {80, 90, 85, 87.5}, false, 90, 85},
        {"refinement after full load", {90, 100, 95, 92.5}, false, 100, 90},
        {"a refinement that passes the old level proves it", {80, 90, 85, 95}, false, 95, 90},
        {"stopped below full load", {10, 20, 62.25}, false, 62.25, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::tuple<std::string, double, std::string>> rows;
        for (const double level : c.levels)
            rows.emplace_back("u", level, "1");
        const ConvergenceTable table = table_of(rows);
        const LoadLevels levels = load_levels(table, select_series(table, "u"), c.growing);
        EXPECT_EQ(levels.applied, c.applied);
        EXPECT_EQ(levels.converged, c.converged);
    }
}

} // namespace
} // namespace convdiag
