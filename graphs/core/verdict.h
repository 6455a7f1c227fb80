#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/series.h"
#include "graphs/core/stiffness.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Returns one plain sentence on how far the analysis has got, from the same rows and
/// split the graph draws, and from nothing else (the table cannot tell whether a level
/// converged, so the sentence never says). For example:
///   "Initial increments up to 90 % of the load (12 increments, 95 iterations);
///    refinement of the last increment: 40 steps between 85 % and 87.5 %, last at node 15."
///   "Initial increments only, up to 100 % of the load (10 increments, 31 iterations);
///    last at node 245."
///   "No rows of u in this file."
///   "No rows of u in this file (PAR values found: "U", " u")."
///
/// What is counted, among the rows the graph keeps for `entity` (its PAR code):
/// - iterations: the rows of the initial part (all kept rows when there is no split).
///   SCIA Engineer writes one row per entity for every equilibrium iteration.
/// - increments: the distinct PERCENT_FORCE values among those rows, that is the load
///   levels the initial part applied. The initial part never decreases, so these are its
///   increases plus one.
/// - steps: the rows of the refinement part, from the split to the end; between the
///   smallest and the largest PERCENT_FORCE among them ("at" when these are equal).
/// - "up to": the largest PERCENT_FORCE of the initial part, the level last applied
///   before any refinement, whether or not it converged.
/// - the node: NODE of the last kept row as written, left out when the table was read
///   without that column or the cell is empty.
///
/// Where the rows give a stiffness left (stiffness_left), the sentence ends with it:
/// "...; stiffness left at 85 %: 12 % of the first increments'." `still_growing`: see
/// load_levels.
std::string verdict_text(const ConvergenceTable& table, const ConvergenceSeries& series,
                         std::string_view entity, bool still_growing = false);

/// As verdict_text, with the stiffness left found already (stiffness_left of the same rows).
std::string verdict_text(const ConvergenceTable& table, const ConvergenceSeries& series,
                         std::string_view entity, const StiffnessLeft& stiffness);

/// What the rows of an analysis prove about its load.
struct LoadLevels {
    /// The highest PERCENT_FORCE applied; nothing without rows.
    std::optional<double> applied;
    /// The highest level the rows prove converged; nothing when none is proven. SCIA
    /// Engineer applies a higher level only once the level before it converged, so a level
    /// is proven by a later row at a higher level. A level that failed is refined below it
    /// and never followed by a higher one. The last level of a run that ends at full load
    /// without a refinement is proven once the file has stopped growing: a run that failed
    /// there would have gone on to refine it.
    std::optional<double> converged;
};

/// Returns the applied and converged levels of the entity's rows. `still_growing`: the
/// analysis may still be writing, so its last level is not proven by the run's end.
LoadLevels load_levels(const ConvergenceTable& table, const ConvergenceSeries& series,
                       bool still_growing);

/// Returns every level the entity's rows prove converged, as LoadLevels::converged proves
/// its highest one, in ascending order without repeats. `still_growing`: see load_levels.
std::vector<double> converged_levels(const ConvergenceTable& table, const ConvergenceSeries& series,
                                     bool still_growing);

/// Returns a number as the point labels write force levels: the shortest decimal that
/// reads back as the same double, without exponent or trailing zeros ("87.5", "100",
/// "86.25"), with "." as decimal point whatever the locale; -0 is written "0".
std::string plain_number_text(double value);

} // namespace convdiag
