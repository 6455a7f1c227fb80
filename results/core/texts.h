#pragma once

// The fixed texts of the results engine: the analysis scan's failures and trace, and why
// an analysis's files could not be found. Written exactly as shown (em dashes, trailing
// spaces and line breaks are part of the text).

#include <string_view>

namespace convdiag::texts {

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

// Analysis folder and graph-file selection.
inline constexpr std::string_view select_analysis_first =
    "Please select a value from the dropdown menu.";
inline constexpr std::string_view folder_not_found = "Folder not found: ";
inline constexpr std::string_view log_not_found = "LOG file not found: ";
inline constexpr std::string_view sm_log_not_found = "Global LOG file not found: ";
inline constexpr std::string_view no_grf_files = "No GRF files found in: ";

} // namespace convdiag::texts
