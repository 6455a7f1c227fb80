#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"
#include "graphs/core/series.h"

#include <string>
#include <string_view>

namespace convdiag {

/// Describes Graph #A from a table read with (at least) force_graph_columns.
FigureDescription describe_force_figure(const ConvergenceTable& table, std::string_view entity,
                                        std::string_view project_order, std::string_view scia_name);

/// Describes Graph #B from a table read with (at least) step_graph_columns.
FigureDescription describe_step_figure(const ConvergenceTable& table, std::string_view entity,
                                       std::string_view project_order, std::string_view scia_name);

/// As describe_force_figure, for the entity's series selected already (select_series).
FigureDescription describe_force_figure(const ConvergenceTable& table,
                                        const ConvergenceSeries& series, std::string_view entity,
                                        std::string_view project_order, std::string_view scia_name);

/// As describe_step_figure, for the entity's series selected already (select_series).
FigureDescription describe_step_figure(const ConvergenceTable& table,
                                       const ConvergenceSeries& series, std::string_view entity,
                                       std::string_view project_order, std::string_view scia_name);

/// Returns the y-axis label: "Max. rotation phi [rad]" for "phi", otherwise
/// "Max. displacement u_total [m]".
std::string_view y_axis_label(std::string_view entity);

/// Returns Graph #A's x-axis label, "Percentage of the applied force [%]".
std::string_view force_x_axis_label();

/// Returns the end of Graph #A's title after the entity, "-values vs applied force".
std::string_view force_title_ending();

/// Returns the title: Project <order>, combination "<scia name>", graph of <entity><ending>.
std::string graph_title(std::string_view project_order, std::string_view scia_name,
                        std::string_view entity, std::string_view ending);

} // namespace convdiag
