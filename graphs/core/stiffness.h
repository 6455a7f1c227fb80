#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/series.h"

#include <optional>
#include <string>

namespace convdiag {

// How stiff the load-displacement path still is, as the current stiffness parameter of
// arc-length methods tells it: the secant stiffness between the last two converged levels
// against that between the first two. Near 100 % the structure answers the load as it did
// at first; towards 0 it softens, and below 0 the path goes back. It is a hint on why a run
// stopped (the structure, or the solver), not a limit load.

/// The stiffness left of one analysis's rows.
struct StiffnessLeft {
    /// ΔP/Δu between the last two converged levels as a percentage of ΔP/Δu between the
    /// first two; negative where the path goes back. Nothing with fewer than three
    /// converged levels, or where either Δu is zero.
    std::optional<double> percent;
    double at_level = 0;       ///< the last converged level (PERCENT_FORCE), with `percent`
    bool node_changed = false; ///< NODE differs between the last two levels' points
    friend bool operator==(const StiffnessLeft&, const StiffnessLeft&) = default;
};

/// Returns the stiffness left of the entity's rows. The levels are those converged_levels
/// proves (`still_growing`: see load_levels); a level's point is its row with the largest
/// ID, where Graph #A labels it (level_rows): P its PERCENT_FORCE, u its VALUE. NODE is
/// compared where the table has it; a table without ID has none.
StiffnessLeft stiffness_left(const ConvergenceTable& table, const ConvergenceSeries& series,
                             bool still_growing);

/// Returns the stiffness left as the overview and the report show it: "48 %", "6.6 %"
/// (one decimal below 10 %), "-35 %", "–" without one; " (node changed)" after it where
/// the node changed.
std::string stiffness_text(const StiffnessLeft& stiffness);

/// Returns the verdict's clause on the stiffness left, "stiffness left at 85 %: 12 % of
/// the first increments'" (and " (node changed)"), or nothing without one.
std::string stiffness_clause(const StiffnessLeft& stiffness);

} // namespace convdiag
