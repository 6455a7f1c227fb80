#pragma once

// Every fixed text the user reads, in one place, written exactly as shown (em dashes,
// trailing spaces and line breaks are part of the text).

#include <string_view>

namespace convdiag::texts {

inline constexpr std::string_view main_window_title =
    "Diagnostic tool for nonlinear stability, nonlinear analysis and 'initial global "
    "geometrical imperfection' analysis";

// Main window rows.
inline constexpr std::string_view version_label = "SCIA Engineer version (e.g., 26.0):";
inline constexpr std::string_view version_default = "26.0";
inline constexpr std::string_view registry_path_button = "Generate base 'TEMP' path";
inline constexpr std::string_view base_temp_default =
    "Generate or insert the base 'TEMP' path here";
inline constexpr std::string_view project_label =
    "Project order = integer <1,9> (1 if the 1st opened project in SCIA):";
inline constexpr std::string_view project_default = "1";
inline constexpr std::string_view info_path_button = "Show the Info-folder path";
inline constexpr std::string_view analysis_type_label = "Analysis type:";
inline constexpr std::string_view load_dropdown_button = "Load the Dropdown menu";
inline constexpr std::string_view graph_to_plot_label = "Graph to plot:";
inline constexpr std::string_view scia_name_label = "Name of analysis within SCIA:";
inline constexpr std::string_view file_path_label =
    "Generated File Path (text source file for graphs #A and #B of this section):";
inline constexpr std::string_view entity_label = "Entity for graph's #A and #B y-axis:";
inline constexpr std::string_view graph_force_button = "Generate Graph #A - Force";
inline constexpr std::string_view graph_step_button = "Generate Graph #B - Steps";
inline constexpr std::string_view log_path_label =
    "Generated *.LOG File Path (text source file for features of this section):";
inline constexpr std::string_view raw_log_button = "Open the raw *.LOG file";
inline constexpr std::string_view log_help_button = "*.LOG file explanation";
inline constexpr std::string_view global_log_path_label =
    "Generated *.sm_log File Path (text source file for features of this section):";
inline constexpr std::string_view global_log_button = "Open the *.sm_log file";
inline constexpr std::string_view sm_log_help_button = "*.sm_log file explanation";
inline constexpr std::string_view disclaimer_button = "Disclaimer";
inline constexpr std::string_view release_note_button = "Release note";

// Message boxes.
inline constexpr std::string_view error_title = "Error";
inline constexpr std::string_view error_prefix = "An error occurred: ";
inline constexpr std::string_view input_needed_title = "Input Needed";
inline constexpr std::string_view info_path_title = "Path to the info folder";
inline constexpr std::string_view disclaimer_title = "Disclaimer";
inline constexpr std::string_view select_graph_file_first =
    "Please select a file before generating the graph.";

// Base TEMP path lookup.
inline constexpr std::string_view registry_not_found_title = "Registry Key Not Found";
inline constexpr std::string_view registry_not_found_before_version = "Registry key for version ";
inline constexpr std::string_view registry_not_found_after_version =
    " not found. Would you like to input the corresponding SCIA Engineer 'TEMP' base path "
    "manually?";
inline constexpr std::string_view select_base_directory_title = "Select Base Directory";

// Analysis scan: failures and the trace it writes to standard output, one line per step.
inline constexpr std::string_view unsupported_analysis_type = "Unsupported analysis type: ";
inline constexpr std::string_view info_folder_not_found = "Info folder not found at: ";
inline constexpr std::string_view trace_version = "Selected version: ";
inline constexpr std::string_view trace_project = "Project number: ";
inline constexpr std::string_view trace_base_path = "Base path: ";
inline constexpr std::string_view trace_analysis_type = "Selected analysis type: ";
inline constexpr std::string_view trace_info_folder = "Info folder path: ";
inline constexpr std::string_view trace_reading_file = "Reading file: ";
inline constexpr std::string_view trace_added = "Added to dropdown: ";
inline constexpr std::string_view trace_no_second_line_before_path = "File ";
inline constexpr std::string_view trace_no_second_line_after_path =
    " does not have a valid second line.";
inline constexpr std::string_view trace_final_values = "Final dropdown values: ";
inline constexpr std::string_view trace_error = "Error: ";

// Analysis folder and graph-file selection.
inline constexpr std::string_view select_analysis_first =
    "Please select a value from the dropdown menu.";
inline constexpr std::string_view folder_not_found = "Folder not found: ";
inline constexpr std::string_view log_not_found = "LOG file not found: ";
inline constexpr std::string_view sm_log_not_found = "Global LOG file not found: ";
inline constexpr std::string_view no_grf_files = "No GRF files found in: ";
inline constexpr std::string_view no_analysis_name = "N/A";

inline constexpr std::string_view disclaimer =
    "This tool is independently developed and is not affiliated with, endorsed by, or "
    "associated with SCIA Engineer or its developers. It is designed solely to visualize data "
    "extracted from SCIA Engineer output files."
    "\n\n"
    "The accuracy, reliability, and correctness of the results depend entirely on the input "
    "data provided by the user. The author of this tool is not responsible for any errors, "
    "misinterpretations, or incorrect conclusions drawn from its outputs."
    "\n\n"
    "Users must verify all results independently and should not rely solely on this tool for "
    "engineering or structural decision-making. By using this software, you acknowledge that "
    "the creator assumes no liability for any direct or indirect consequences, including but "
    "not limited to financial losses, structural failures, or compliance issues resulting from "
    "its use."
    "\n\n"
    "No technical support is provided for this tool."
    "\n\n"
    "Use at your own risk."
    "\n\n"
    "Kind regards, Zembrot";

// Opening log files.
inline constexpr std::string_view select_log_file_warning =
    "Please select a file before opening the *.LOG file.";
inline constexpr std::string_view open_log_error_prefix = "Could not open log file:\n";
inline constexpr std::string_view file_not_found_prefix = "File not found: ";

// Reference messages.
inline constexpr std::string_view sm_log_help_title = "sm_log File Information";
inline constexpr std::string_view sm_log_help =
    "The *.sm_log file is a global log for the entire *.esa project."
    "\n\n"
    "It provides overall information about each analysis — including when it was started, how "
    "long it took to complete, and the amount of RAM allocated for that specific analysis.";

inline constexpr std::string_view release_note_title = "Release note";
inline constexpr std::string_view release_note =
    "Current version = 7.3 "
    "\n\n"
    "History of versions: "
    "\n\n"
    "v 4.2 - first release, on 04.2025, possible to check graphs of convergence for nonlinear "
    "stability - initial state, and nonlinear analysis. "
    "\n\n"
    "v 5.0 - 1st update, on 06.2025, extending to automatically generate the path to convergence "
    "graph file also for 'initial global geometrical imperfection' analysis."
    "\n\n"
    "v 6.2 - 2nd update, on 11.2025, implementation to open *.LOG file for the corresponding "
    "analysis, basic *.LOG file explanation, opening of the *.sm_log file - the global log file "
    "for whole the *.esa project."
    "\n\n"
    "v 7.3 - 3rd update, on 03.2026, automated handling of cases where two or more analysis "
    "results share one folder in the TEMP directory (oddly named folders): a 'Graph to plot' "
    "dropdown now lists all available *.GRF files for selection. The SCIA analysis name (e.g. "
    "'BEM 012') is resolved from the Info folder and displayed below the dropdown and used in "
    "graph titles for all supported analysis types."
    "\n\n"
    "Kind regards, Zembrot";

// LOG explanation window.
inline constexpr std::string_view log_help_title = "LOG file explanation";
inline constexpr std::string_view log_help_close_button = "Close";
inline constexpr std::string_view log_help_figure_unavailable =
    "(The LOG explanation figure could not be loaded.)";

inline constexpr std::string_view log_help_introduction =
    "Some basic information about *.LOG file data for the nonlinear analysis is provided here."
    "\n\n"
    "The explanation is illustrated using a specific example."
    "\n\n"
    "Below is a figure showing the layout of a *.LOG file section. Note: in this example, the "
    "nonlinear analysis was configured to perform only two increments, with a maximum of 80 "
    "iterations per increment. Therefore, the 80th iteration in the second increment marks the "
    "end of the analysis. The first increment converged on the 7th iteration.";

// One source line per shown line: the indents and the runs of spaces are part of the text.
inline constexpr std::string_view log_help_explanation =
    "As shown above, each section separated by a line of '- - - - - - -' in the *.LOG file "
    "corresponds to a single iteration and contains the following information:\n"
    "\n"
    "#A = NNC, INCR, ITER, ITER2:   1000001   2   79   1\n"
    "          NNC = 1000001 — number of the nonlinear combination being calculated (same for all "
    "iterations)\n"
    "          INCR = 2 — increment number\n"
    "          ITER = 79 — iteration number within the increment (iterations are not cumulative)\n"
    "          ITER2 = 1 — currently not used\n"
    "\n"
    "#B = Physical times of events occurring within each iteration, listed directly in the *.LOG "
    "file.\n"
    "\n"
    "#C = Minimal and maximal stiffness matrix values (in base units). A rapid change in the "
    "minimal value between two subsequent iterations or increments may indicate numerical "
    "instability, such as a hinge diverging — though this is not a general rule. These values are "
    "usually not the most useful for end users.\n"
    "\n"
    "#D = coef_v1 (in double precision) — related to the load considered in the current "
    "iteration.\n"
    "\n"
    "#E = test_def, conv, conv_tot, ich, ichp:\n"
    "         Example for iteration 79:   T F F  1  0\n"
    "         Example for iteration 80:   T F T  0  2\n"
    "\n"
    "         test_def = T/F — whether convergence was achieved based on deformation criteria (no "
    "significant deformation difference between successive iterations)\n"
    "         conv = T/F — whether convergence was achieved in general\n"
    "         conv_tot = T/F — whether overall equilibrium was reached (sum of loads equals sum of "
    "reactions)\n"
    "         ich = number of unbalanced entities (elements, hinges, supports, etc.) requiring "
    "further iteration\n"
    "         ichp = number of priority changes that must be addressed (e.g., tension in a "
    "compression-only element or tension exceeding limit in concrete nonlinear material)\n"
    "\n"
    "#F = OUT_2D, unconverged material-pnlin = 2 — indicates that two shell elements could not "
    "carry the applied load.\n"
    "\n"
    "In the example above, during the 79th iteration, one element was still unbalanced, so "
    "another iteration followed. In the 80th iteration, although equilibrium was achieved "
    "mathematically (ich = 0), the material nonlinearity prevented the forces from being "
    "sustained — two elements exceeded allowable stresses.\n"
    "\n"
    "#G = At the end of the iteration, the *.LOG file summarizes problematic elements detected in "
    "the final step.\n"
    "\n"
    "Further notes: ITER TOT = 87 — this number indicates the total count of iterations across "
    "all increments (in this case, 7 iterations in the first increment + 80 in the second "
    "increment).";

// Figure windows: the title is followed by the window's number.
inline constexpr std::string_view figure_window_title = "Figure ";
inline constexpr std::string_view figure_home = "Home";
inline constexpr std::string_view figure_home_tip = "Reset original view (h, r, Home)";
inline constexpr std::string_view figure_back = "Back";
inline constexpr std::string_view figure_back_tip = "Back to previous view (c, Left, Backspace)";
inline constexpr std::string_view figure_forward = "Forward";
inline constexpr std::string_view figure_forward_tip = "Forward to next view (v, Right)";
inline constexpr std::string_view figure_pan = "Pan";
inline constexpr std::string_view figure_pan_tip = "Left button pans, the wheel zooms (p)";
inline constexpr std::string_view figure_zoom = "Zoom";
inline constexpr std::string_view figure_zoom_tip = "Zoom to rectangle (o)";
inline constexpr std::string_view figure_save = "Save";
inline constexpr std::string_view figure_save_tip = "Save the figure (s, Ctrl+S)";
inline constexpr std::string_view figure_grid = "Grid";
// "n" for the black numbers: "l", the obvious letter, is the log-scale key of the plotting
// package whose keys the figure windows follow.
inline constexpr std::string_view figure_labels = "Labels";
inline constexpr std::string_view figure_labels_tip = "Show the black numbers at the points (n)";
inline constexpr std::string_view figure_follow = "Follow file";
inline constexpr std::string_view figure_follow_tip =
    "Read the file again as the analysis writes it and redraw, keeping the view (w)";
inline constexpr std::string_view figure_save_dialog_title = "Choose a filename to save to";
inline constexpr std::string_view figure_save_filters =
    "Portable Network Graphics (*.png);;Scalable Vector Graphics (*.svg);;"
    "Portable Document Format (*.pdf)";
inline constexpr std::string_view figure_save_error_title = "Error saving file";
inline constexpr std::string_view figure_save_unknown_format =
    "Unknown file type: choose a name ending in .png, .svg or .pdf.";
inline constexpr std::string_view figure_save_failed = "Could not write the file:\n";

} // namespace convdiag::texts
