#pragma once

// The fixed texts of the project overview window, written exactly as shown (the middle
// dots and spaces are part of the text).

#include <array>
#include <string_view>

namespace convdiag::texts {

// The window's title: the base TEMP path stands between the first two, the project order
// after the second.
// The progress line while an overview's files are read: "Reading " and the title.
inline constexpr std::string_view overview_reading = "Reading ";
inline constexpr std::string_view overview_title_before_path = "Project overview - ";
inline constexpr std::string_view overview_title_before_project = ", project ";

inline constexpr std::string_view overview_follow = "Follow";
inline constexpr std::string_view overview_follow_tip = "Keep every row up to date with its files";
inline constexpr std::string_view overview_entity_label = "Entity:";

// The table's column headers, in the order of OverviewModel's columns.
inline constexpr std::array<std::string_view, 10> overview_columns{
    "Type",      "Analysis",       "Folder", "Rows",         "Applied",
    "Converged", "Stiffness left", "Status", "Last written", "Run"};
// After the headers of the percentage columns (the loads, the stiffness left) in a copy for
// a spreadsheet, whose cells are the bare numbers.
inline constexpr std::string_view overview_copy_percent_suffix = " (%)";
// Before the reason a row's files were not looked up again (its AN file could not be read
// at the last look); the row keeps what it showed before.
inline constexpr std::string_view overview_not_looked_up = "Not looked up again: ";
inline constexpr std::string_view overview_converged_tip =
    "The highest load level the rows prove converged: a later row applies a higher level, "
    "or the run stopped growing at full load without a refinement.";

inline constexpr std::string_view overview_stiffness_tip =
    "How stiff the load path still is: the secant stiffness ΔP/Δu between the last two "
    "converged levels, as a percentage of that between the first two. Near 100 % the "
    "structure still answers the load as at first; towards 0 it softens, below 0 the path "
    "goes back. A hint on whether the structure or the solver stopped the run, not a limit "
    "load. “–”: fewer than three converged levels, or no change of the value between two. "
    "“node changed”: the maximum moved to another node, so the last two levels compare "
    "two places.";

// The "Last written" cell: the time, then for a recent file how long ago (the seconds
// stand between the two), then the mark of an analysis that is still writing.
inline constexpr std::string_view overview_ago_before_seconds = " · ";
inline constexpr std::string_view overview_ago_after_seconds = " s ago";
inline constexpr std::string_view overview_running = " · running";

// The menu of a row.
inline constexpr std::string_view overview_graph_force = "Graph #A";
inline constexpr std::string_view overview_graph_step = "Graph #B";
inline constexpr std::string_view overview_open_log = "Open the raw *.LOG file";
inline constexpr std::string_view overview_copy_grf_path = "Copy the GRF path";

// The end of a run: the events list below the table and the desktop notice. An events line
// is the time, the analysis's name and what happened (run_end_text):
// "14:07:31  NC 101 — reached full load and stopped".
inline constexpr std::string_view overview_events_heading = "Run ends";
inline constexpr std::string_view overview_events_tip =
    "A run that was seen growing while following ends when it reaches full load and stops "
    "growing, when it stays quiet below full load for the time set here, or when its GRF file "
    "vanishes.";
inline constexpr std::string_view overview_quiet_limit_label =
    "Ended when quiet below full load for";
inline constexpr std::string_view overview_quiet_limit_suffix = " min";
inline constexpr std::string_view overview_event_after_time = "  ";
inline constexpr std::string_view overview_event_after_name = " — ";
// The desktop notice's title; its message is what happened.
inline constexpr std::string_view run_end_notice_title = "Run ended: ";
// Two or more rows chosen: their Graph #A curves in one figure (the button and the menu).
inline constexpr std::string_view overview_compare = "Compare Graph #A";
inline constexpr std::string_view overview_compare_tip =
    "Overlay the Graph #A curves of the chosen rows in one figure (Ctrl- or Shift-click "
    "to choose several)";

} // namespace convdiag::texts
