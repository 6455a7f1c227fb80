/*
 * Measures how much of its first stiffness a load path has left and words the result.
 * stiffness_left takes the converged levels, finds the row that stands for each, and compares the
 * slope of the last pair with that of the first. Wherever that cannot be done it returns a
 * StiffnessLeft without percent, which stiffness_text shows as a dash and stiffness_clause as an
 * empty string.
 */
#include "graphs/core/stiffness.h"

#include "graphs/core/verdict.h"

#include <charconv>
#include <cmath>
#include <span>
#include <vector>

namespace convdiag {
namespace {

constexpr std::string_view no_stiffness = "–";
constexpr std::string_view node_changed_note = " (node changed)";
constexpr std::string_view clause_start = "stiffness left at ";
constexpr std::string_view clause_middle = ": ";
constexpr std::string_view clause_end = " of the first increments'";

/// "48 %", "6.6 %", "-35 %": whole percent, but one decimal where a whole number would
/// round a softened path to nothing.
std::string percent_text(double value) {
    // to_chars, not printf: "." whatever locale the window's program set.
    char buffer[400];
    // The limit is 9.95 rather than 10 because 9.96 with one decimal would print as "10.0"; it
    // prints as "10" instead.
    const int decimals = std::abs(value) < 9.95 ? 1 : 0;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A small negative such as -0.04 rounds to "-0.0"; the sign goes, leaving "0.0".
    if (text == "-0.0" || text == "-0")
        text.erase(0, 1);
    return text + " %";
}

} // namespace

StiffnessLeft stiffness_left(const ConvergenceTable& table, const ConvergenceSeries& series,
                             bool still_growing) {
    StiffnessLeft stiffness;
    // Without ID no row is known to be a level's point (a table read for Graph #B).
    if (!table.has(Column::id))
        return stiffness;
    const std::vector<double> levels = converged_levels(table, series, still_growing);
    if (levels.size() < 3)
        return stiffness;
    // The point of each converged level, in ascending force as both lists are.
    const std::span<const double> force = table.numbers(Column::percent_force);
    std::vector<std::size_t> points;
    points.reserve(levels.size());
    std::size_t next = 0;
    for (const std::size_t row : level_rows(table, series.rows)) {
        if (next == levels.size())
            break;
        // Both lists ascend without repeats, so one pass with a cursor pairs them, and rows at
        // unproven levels are passed over. Exact equality works because each level is an unchanged
        // force of one of these rows.
        if (force[row] == levels[next]) {
            points.push_back(row);
            ++next;
        }
    }
    const std::span<const double> value = table.numbers(Column::value);
    auto secant = [&](std::size_t from, std::size_t to) -> std::optional<double> {
        const double du = value[to] - value[from];
        if (du == 0)
            return std::nullopt;
        return (force[to] - force[from]) / du;
    };
    const std::size_t n = points.size();
    if (n < 3)
        return stiffness;
    const std::optional<double> first = secant(points[0], points[1]);
    const std::optional<double> last = secant(points[n - 2], points[n - 1]);
    if (!first || !last)
        return stiffness;
    // Points (25 %, 0.010), (50 %, 0.020) and (75 %, 0.060) give slopes of 2500 and 625, so 25 %
    // is left at level 75. With three points the middle one serves both slopes. The divisor is not
    // zero, since the levels differ.
    stiffness.percent = *last / *first * 100;
    stiffness.at_level = force[points[n - 1]];
    if (table.has(Column::node))
        stiffness.node_changed =
            table.text(Column::node, points[n - 2]) != table.text(Column::node, points[n - 1]);
    return stiffness;
}

std::string stiffness_text(const StiffnessLeft& stiffness) {
    if (!stiffness.percent)
        return std::string(no_stiffness);
    std::string text = percent_text(*stiffness.percent);
    if (stiffness.node_changed)
        text += node_changed_note;
    return text;
}

std::string stiffness_clause(const StiffnessLeft& stiffness) {
    if (!stiffness.percent)
        return {};
    std::string text(clause_start);
    text += plain_number_text(stiffness.at_level) + " %";
    text += clause_middle;
    text += percent_text(*stiffness.percent);
    text += clause_end;
    if (stiffness.node_changed)
        text += node_changed_note;
    return text;
}

} // namespace convdiag
