#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// The rows of one entity in file order, and where the refinement of the last increment
/// begins among them.
struct ConvergenceSeries {
    std::vector<std::size_t> rows; ///< table rows, in file order
    std::size_t split = 0;         ///< position in `rows` of the first refinement row; 0: none
};

/// Returns the PAR code of the rows an entity keeps: "fi" for "phi", "u" for anything else.
std::string_view par_code(std::string_view entity);

/// Returns the table rows whose PAR is exactly the entity's code (no trimming, no case
/// folding), in file order.
std::vector<std::size_t> select_rows(const ConvergenceTable& table, std::string_view entity);

/// Returns what a table holds instead of an entity's code when no row has it, as the
/// note after "no rows of u in this file": " (PAR values found: \"U\", \" u\")", the
/// distinct PAR values of its rows in file order, each quoted as an error description
/// quotes a cell, the first six and ", ..." after them; empty for a table without rows.
std::string par_values_found_text(const ConvergenceTable& table);

/// Returns the position among `rows` of the first row, from the second on, whose
/// PERCENT_FORCE is strictly less than that of the row before it; 0 when there is none.
std::size_t split_index(const ConvergenceTable& table, std::span<const std::size_t> rows);

/// Returns the rows of the entity with their split index.
ConvergenceSeries select_series(const ConvergenceTable& table, std::string_view entity);

/// Returns the parts to draw, in drawing order: "Initial increments only" (green, solid)
/// when there is no split, otherwise "Initial increments" (blue, solid) and "Refinement of
/// the last increment" (red, dashed). x comes from `x_column`, y from VALUE; a part
/// without rows is left out.
std::vector<SeriesPart> series_parts(const ConvergenceTable& table, const ConvergenceSeries& series,
                                     Column x_column);

/// Returns the name of the part that draws the row at `position` among `series.rows`, as
/// series_parts names it.
std::string_view part_name(const ConvergenceSeries& series, std::size_t position);

/// Returns the legend entry of a drawn part.
LegendEntry legend_entry(const SeriesPart& part);

/// Returns one row per distinct PERCENT_FORCE among `rows`, in ascending force: the row
/// with the largest ID, the first in file order among rows sharing that ID.
std::vector<std::size_t> level_rows(const ConvergenceTable& table,
                                    std::span<const std::size_t> rows);

/// Returns the load factor of a row, PERCENT_FORCE / 100, with exactly one decimal,
/// rounded from the exact double value to nearest, ties to even ("0.9" for 87.5, "0.2"
/// for 25), with "." as decimal point whatever the locale.
std::string load_factor_text(double percent_force);

} // namespace convdiag
