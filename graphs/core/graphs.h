#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"

#include <string>
#include <string_view>

namespace convdiag {

/// Reads the GRF file and describes Graph #A, the entity's values against the percentage
/// of the applied force with the iterations of each force level; throws Error on any
/// failure, before anything is drawn.
FigureDescription generate_force_figure(std::string_view grf_path, std::string_view entity,
                                        std::string_view project_order, std::string_view scia_name);

/// Reads the GRF file and describes Graph #B, the entity's values against the cumulative
/// step with node and load factor at every point; throws Error on any failure.
FigureDescription generate_step_figure(std::string_view grf_path, std::string_view entity,
                                       std::string_view project_order, std::string_view scia_name);

/// Describes Graph #A from a table read with (at least) force_graph_columns.
FigureDescription describe_force_figure(const ConvergenceTable& table, std::string_view entity,
                                        std::string_view project_order, std::string_view scia_name);

/// Describes Graph #B from a table read with (at least) step_graph_columns.
FigureDescription describe_step_figure(const ConvergenceTable& table, std::string_view entity,
                                       std::string_view project_order, std::string_view scia_name);

/// Returns the y-axis label: "Max. rotation phi [rad]" for "phi", otherwise
/// "Max. displacement u_total [m]".
std::string_view y_axis_label(std::string_view entity);

/// Returns the title: Project <order>, combination "<scia name>", graph of <entity><ending>.
std::string graph_title(std::string_view project_order, std::string_view scia_name,
                        std::string_view entity, std::string_view ending);

} // namespace convdiag
