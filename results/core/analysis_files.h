#pragma once

#include "base/core/fs_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// What the look-up of a chosen analysis's files found. Each field is set as soon as its
/// step succeeds, so after a failure the steps done before it are still visible: the
/// analysis folder is known before it is checked, the log paths before the graph files.
struct AnalysisFiles {
    std::optional<std::string> folder;   ///< the analysis folder, checked or not
    std::optional<std::string> log_path; ///< set together with sm_log_path, once both exist
    std::optional<std::string> sm_log_path;
    std::vector<std::string> grf_names; ///< sorted by character codes; set on success only
    std::optional<std::string> error;   ///< the failure's description
    /// With LogFiles::extras: the missing logs, as the failures would name them ("LOG file
    /// not found: <path>", "Global LOG file not found: <path>", one a line), or empty.
    std::string missing_logs;
};

/// Whether the logs decide the look-up.
enum class LogFiles {
    required, ///< the main window's rule: a missing LOG or sm_log file is the failure
    extras,   ///< where the data is the point (overview, report, comparison): a missing log
              ///< is named in missing_logs, and the graph data files are listed all the same
};

/// Finds the folder of the analysis chosen by its folder name, checks its LOG file and the
/// project's sm_log file, and lists its graph data files. Never throws. With
/// LogFiles::extras a log found sets its path alone, and one missing is only named.
[[nodiscard]] AnalysisFiles locate_analysis_files(std::string_view base,
                                                  std::string_view project_order,
                                                  std::string_view analysis_name,
                                                  char separator = native_separator,
                                                  LogFiles logs = LogFiles::required);

/// Returns the names of a folder's entries that are graph data files (any letter case),
/// sorted by their characters' code values, so upper case comes before lower case. Throws
/// Error when the folder cannot be listed.
[[nodiscard]] std::vector<std::string> grf_names_in(const std::string& folder);

/// Returns the name SCIA Engineer gives the analysis behind a graph data file: the 4th
/// non-blank line of the AN file with the same id in the Info folder beside the analysis
/// folder. Empty when there is no id, no such file, too few lines or any failure; never
/// throws.
[[nodiscard]] std::string scia_analysis_name(std::string_view analysis_folder,
                                             std::string_view grf_name,
                                             char separator = native_separator);

/// Returns the name SCIA Engineer gives the analysis behind a graph data file given by its
/// path (scia_analysis_name of its folder and its name): the name the window shows when the
/// file lies in a TEMP tree, else empty. Never throws.
std::string scia_analysis_name_of_file(std::string_view grf_path,
                                       char separator = native_separator);

} // namespace convdiag
