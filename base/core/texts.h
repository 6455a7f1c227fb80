#pragma once

// The fixed texts that more than one layer shows, written exactly as shown (em dashes,
// trailing spaces and line breaks are part of the text). A text that one folder alone
// shows lives in that folder's texts.h (app/, cli/, results/core/, graphs/qt/, logs/qt/,
// project/qt/, base/qt/), in this same namespace, so that changing it rebuilds that folder only.

#include <string_view>

namespace convdiag::texts {

// The project order's default: the main window's entry and the command line's option.
inline constexpr std::string_view project_default = "1";

// Before every failure's text: in the window's error box and on the command line's
// standard error.
inline constexpr std::string_view error_prefix = "An error occurred: ";

// Base TEMP path lookup, by the window and by the command line's --scia-version.
inline constexpr std::string_view registry_not_found_before_version = "Registry key for version ";

// The analysis scan's trace line of a failure, which the report writes too.
inline constexpr std::string_view trace_error = "Error: ";

// A file that is not there, for the LOG file reader and the project overview.
inline constexpr std::string_view file_not_found_prefix = "File not found: ";

} // namespace convdiag::texts
