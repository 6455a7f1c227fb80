#pragma once

// The fixed texts of the graph engine: what a figure says (labels, titles, legends), the
// names of its windows and the comparison's verdict. Written exactly as shown (quotes,
// trailing spaces and separators are part of the text).

#include <string_view>

namespace convdiag::texts {

// Graph #A and Graph #B: axis labels, the title "Project <order>, combination "<scia
// name>", graph of <entity><ending>", and the note that ends each legend.
inline constexpr std::string_view force_x_label = "Percentage of the applied force [%]";
inline constexpr std::string_view step_x_label = "Step number (cumulative iteration number)";
inline constexpr std::string_view rotation_y_label = "Max. rotation phi [rad]";
inline constexpr std::string_view displacement_y_label = "Max. displacement u_total [m]";
inline constexpr std::string_view graph_title_start = "Project ";
inline constexpr std::string_view graph_title_before_name = ", combination \"";
inline constexpr std::string_view graph_title_before_entity = "\", graph of ";
inline constexpr std::string_view force_title_ending = "-values vs applied force";
inline constexpr std::string_view step_title_ending = "-values vs step";
inline constexpr std::string_view force_note = "'Black numbers' = iterations within increment";
inline constexpr std::string_view step_note = "'Black numbers' = Node (top) & Load factor (bottom)";

// The parts of a series, as the legend names them.
inline constexpr std::string_view part_initial_only = "Initial increments only";
inline constexpr std::string_view part_initial = "Initial increments";
inline constexpr std::string_view part_refinement = "Refinement of the last increment";

// A figure's name, for its window's title and a file name: "NC 101 - Graph #A (u)",
// "Comparison, project 1 - Graph #A (u)".
inline constexpr std::string_view force_graph_words = "Graph #A";
inline constexpr std::string_view step_graph_words = "Graph #B";
inline constexpr std::string_view figure_name_separator = " - ";
inline constexpr std::string_view comparison_words = "Comparison, project ";

// The comparison: its title ("Comparison, project <order>, graph of <entity>-values vs
// applied force"), its markers, its verdict and a file without rows of the entity.
inline constexpr std::string_view comparison_title_before_entity = ", graph of ";
inline constexpr std::string_view comparison_converged_marker = "Highest converged level";
inline constexpr std::string_view comparison_end_marker = "Last point";
// The dashed line each analysis draws, explained once in black as the markers are.
inline constexpr std::string_view comparison_refinement_line = "Refinement of the last increment";
// The legend's last row when it names only some of the analyses: "and <N> more".
inline constexpr std::string_view comparison_more_before_count = "and ";
inline constexpr std::string_view comparison_more_after_count = " more";
inline constexpr std::string_view comparison_lowest_converged = "Lowest converged level: ";
inline constexpr std::string_view comparison_highest_converged = "; highest: ";
inline constexpr std::string_view comparison_none_converged = "No converged level proven: ";
inline constexpr std::string_view comparison_no_rows_before_entity = "no rows of ";
inline constexpr std::string_view comparison_no_rows_after_entity = " in this file";

// The reading's warning when only NODE could not be read.
inline constexpr std::string_view nodes_left_out =
    "Nodes left out, the NODE column cannot be read: ";

} // namespace convdiag::texts
