/*
 * Holds the main window's wording as compile-time constants: labels, button captions, box titles
 * and longer messages. Handlers turn them into Qt text with from_utf8, while trace_run_ended goes
 * to std::cout as it stands. Each constant views a string literal, which lives as long as the
 * program, so a view can be kept without owning anything. Being inline, a constant is one object
 * for the whole program, however many source files include the header.
 */
#pragma once

// The fixed texts of the main window and its operations, written exactly as shown (em
// dashes, trailing spaces and line breaks are part of the text). What another layer shows
// too is in base/core/texts.h.

#include <string_view>

namespace convdiag::texts {

// Neighbouring literals are joined with nothing between them, so the space that ends the first
// piece is the only one between "global" and "geometrical". Keep such a space whenever a long text
// is wrapped anew.
inline constexpr std::string_view main_window_title =
    "Diagnostic tool for nonlinear stability, nonlinear analysis and 'initial global "
    "geometrical imperfection' analysis";

// Main window rows.
inline constexpr std::string_view version_label = "SCIA Engineer version (e.g., 26.0):";
// The same number as the example in version_label, but a separate literal, so moving to another
// version means changing both.
inline constexpr std::string_view version_default = "26.0";
inline constexpr std::string_view registry_path_button = "Generate base 'TEMP' path";
inline constexpr std::string_view base_temp_default =
    "Generate or insert the base 'TEMP' path here";
// The user learns the range here: plot_info_path and open_project_overview_from_ui hand the entry
// on as text.
inline constexpr std::string_view project_label =
    "Project order = integer <1,9> (1 if the 1st opened project in SCIA):";
inline constexpr std::string_view info_path_button = "Show the Info-folder path";
// On the console, for each run end an open overview tells of: its events line.
inline constexpr std::string_view trace_run_ended = "Run ended: ";
inline constexpr std::string_view analysis_type_label = "Analysis type:";
inline constexpr std::string_view load_dropdown_button = "Load the Dropdown menu";
inline constexpr std::string_view graph_to_plot_label = "Graph to plot:";
// The value for this label is held in scia_name_var: reset_file_path empties it, and a choice in
// the graph-file list fills it again.
inline constexpr std::string_view scia_name_label = "Name of analysis within SCIA:";
// "This section" means the rows from this path down to the two graph buttons; the *.LOG and
// *.sm_log labels below use the words in the same way for their own buttons.
inline constexpr std::string_view file_path_label =
    "Generated File Path (text source file for graphs #A and #B of this section):";
// The choice made here reaches further than the two graphs: open_project_overview_from_ui also
// passes it to the overview it opens.
inline constexpr std::string_view entity_label = "Entity for graph's #A and #B y-axis:";
// The letters #A and #B are what file_path_label and entity_label call the graphs by, so
// relettering a button means changing those labels too.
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
inline constexpr std::string_view input_needed_title = "Input Needed";
inline constexpr std::string_view info_path_title = "Path to the info folder";
// Equal to disclaimer_button but kept apart, so the box title and the button caption can change
// separately; the release note has the same pair.
inline constexpr std::string_view disclaimer_title = "Disclaimer";
inline constexpr std::string_view select_graph_file_first =
    "Please select a file before generating the graph.";

// Base TEMP path lookup.
inline constexpr std::string_view registry_not_found_title = "Registry Key Not Found";
// Starts with a space because get_registry_path puts it straight after the version: for 26.0 the
// question reads "26.0 not found. Would you like". The views are made into std::string there
// before they are joined with +.
inline constexpr std::string_view registry_not_found_after_version =
    " not found. Would you like to input the corresponding SCIA Engineer 'TEMP' base path "
    "manually?";
// Titles the folder picker that opens only after a Yes to the question above. Cancelling it gives
// an empty path, which then replaces the text in the base entry.
inline constexpr std::string_view select_base_directory_title = "Select Base Directory";

// Analysis folder and graph-file selection.
inline constexpr std::string_view no_analysis_name = "N/A";
// The tooltip of each "Graph to plot:" entry: the analysis's name follows.
inline constexpr std::string_view grf_analysis_tip = "Analysis within SCIA: ";
inline constexpr std::string_view grf_without_analysis_tip =
    "No AN file in the Info folder names the analysis of this file.";

// The Disclaimer button's message.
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
// Ends in a line break, so whatever is appended starts on a line of its own.
inline constexpr std::string_view open_log_error_prefix = "Could not open log file:\n";

// Reference messages.
inline constexpr std::string_view sm_log_help_title = "sm_log File Information";
// The dash is three bytes in UTF-8, so the text has to be converted as UTF-8; read one byte per
// character it would show as three wrong ones.
inline constexpr std::string_view sm_log_help =
    "The *.sm_log file is a global log for the entire *.esa project."
    "\n\n"
    "It provides overall information about each analysis — including when it was started, how "
    "long it took to complete, and the amount of RAM allocated for that specific analysis.";
inline constexpr std::string_view release_note_title = "Release note";
// The current version stands here twice, in the first line and in the last history entry, so a new
// release changes the one and adds a paragraph before the closing line. The "\n\n" pieces are what
// separates the paragraphs, since line breaks between literals in the source add nothing.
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

} // namespace convdiag::texts
