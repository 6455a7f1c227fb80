/*
 * Derives the load levels an analysis has proven and describes its course in one sentence.
 * converged_levels is the base: load_levels reports its highest entry, and stiffness_left, called
 * from here, builds its slopes on the same list. The series' split decides both how the sentence
 * is divided and whether the last level may count as converged. plain_number_text also serves the
 * stiffness clause, so that levels read alike throughout the sentence.
 */
#include "graphs/core/verdict.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace convdiag {

namespace {

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

std::string percent(double value) {
    return plain_number_text(value) + " %";
}

} // namespace

std::string plain_number_text(double value) {
    if (value == 0)
        value = 0; // no "-0"
    // Shortest round trip in fixed notation: 330 characters hold any finite double.
    char buffer[330];
    // Without a precision only the digits needed to read the same double back are written: "87.5",
    // and "100" without decimals.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::vector<double> converged_levels(const ConvergenceTable& table, const ConvergenceSeries& series,
                                     bool still_growing) {
    std::vector<double> levels;
    if (series.rows.empty())
        return levels;
    const std::span<const double> force = table.numbers(Column::percent_force);
    // From the last row back: a level is proven when a higher one comes after it.
    double later_high = force[series.rows.back()];
    double applied = later_high;
    // Forces 25, 50, 100, 75, 87.5 are read from the end: 75 lies below the later 87.5, then 50
    // and 25 below the later 100. The result is 25, 50, 75; neither 100 nor 87.5 has a higher
    // level after it.
    for (std::size_t i = series.rows.size() - 1; i-- > 0;) {
        const double level = force[series.rows[i]];
        // A level's iterations stand together: one entry per run of them, sorted below.
        if (level < later_high && (levels.empty() || levels.back() != level))
            levels.push_back(level);
        later_high = std::max(later_high, level);
        applied = std::max(applied, level);
    }
    constexpr double full_load_percent = 100;
    // The highest level never has a higher one after it, so full load needs a rule of its own:
    // forces 50, 100 prove 50 above and 100 only here. A drop in force or a file that is still
    // growing rules it out, since the iterations at that level may not have ended.
    if (series.split == 0 && !still_growing && applied >= full_load_percent)
        levels.push_back(applied);
    // The scan can meet a level twice, once in the refinement and once in the initial part, with
    // others in between. Callers depend on the ascending order without repeats: load_levels takes
    // the last entry, and stiffness_left walks the list in step with level_rows.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

LoadLevels load_levels(const ConvergenceTable& table, const ConvergenceSeries& series,
                       bool still_growing) {
    LoadLevels levels;
    if (series.rows.empty())
        return levels;
    const std::span<const double> force = table.numbers(Column::percent_force);
    double applied = force[series.rows.front()];
    for (const std::size_t row : series.rows)
        applied = std::max(applied, force[row]);
    // The highest force tried, converged or not: for forces 25, 50, 100, 75, 87.5 it is 100, while
    // the converged level is 75.
    levels.applied = applied;
    const std::vector<double> converged = converged_levels(table, series, still_growing);
    if (!converged.empty())
        levels.converged = converged.back();
    return levels;
}

std::string verdict_text(const ConvergenceTable& table, const ConvergenceSeries& series,
                         std::string_view entity, bool still_growing) {
    // still_growing affects the sentence only through the stiffness, so a caller that already
    // holds a StiffnessLeft can use the other overload and spare a second search for the levels.
    return verdict_text(table, series, entity, stiffness_left(table, series, still_growing));
}

std::string verdict_text(const ConvergenceTable& table, const ConvergenceSeries& series,
                         std::string_view entity, const StiffnessLeft& stiffness) {
    const std::span<const std::size_t> rows = series.rows;
    if (rows.empty()) {
        // What the file holds instead ("U", " u"), since the code must match exactly.
        return "No rows of " + std::string(entity) + " in this file" +
               par_values_found_text(table) + ".";
    }

    const std::span<const double> force = table.numbers(Column::percent_force);
    // Not empty here: either it is all the rows, or split is at least 1. The calls to front()
    // below rely on that.
    const std::span<const std::size_t> initial =
        series.split == 0 ? rows : rows.first(series.split);
    const std::span<const std::size_t> refinement =
        series.split == 0 ? std::span<const std::size_t>{} : rows.subspan(series.split);

    std::size_t increments = 1;
    double reached = force[initial.front()];
    for (std::size_t i = 1; i < initial.size(); ++i) {
        // Iterations of one increment share its force, so changes between neighbours are counted:
        // 25, 25, 50, 50, 50 are 2 increments and 5 iterations.
        if (force[initial[i]] != force[initial[i - 1]])
            ++increments;
        reached = std::max(reached, force[initial[i]]);
    }

    std::string text =
        refinement.empty() ? "Initial increments only, up to " : "Initial increments up to ";
    text += percent(reached);
    text += " of the load (";
    text += counted(increments, "increment", "increments");
    text += ", ";
    text += counted(initial.size(), "iteration", "iterations");
    text += ")";

    if (!refinement.empty()) {
        // Forces may rise and fall within the refinement, so both ends are searched for: 75, 87.5,
        // 81 reads "3 steps between 75 % and 87.5 %".
        double low = force[refinement.front()];
        double high = low;
        for (std::size_t row : refinement) {
            low = std::min(low, force[row]);
            high = std::max(high, force[row]);
        }
        text += "; refinement of the last increment: ";
        text += counted(refinement.size(), "step", "steps");
        if (low == high)
            text += " at " + percent(low);
        else
            text += " between " + percent(low) + " and " + percent(high);
    }

    std::string_view node;
    if (table.has(Column::node))
        node = table.text(Column::node, rows.back());
    // A missing NODE column and an empty cell both leave the node out. After a refinement a comma
    // ties it to that clause; otherwise it starts a clause of its own.
    if (!node.empty()) {
        text += refinement.empty() ? "; last at node " : ", last at node ";
        text += node;
    }
    if (const std::string clause = stiffness_clause(stiffness); !clause.empty())
        text += "; " + clause;
    text += '.';
    return text;
}

} // namespace convdiag
