#pragma once

// The listing of a project's analyses: which AN files of the Info folder describe the
// analyses of a type, which analysis folder each names, and which of that folder's graph
// data files is the analysis's own. The analysis list (scan_analyses) and the report walk
// the tree with these same rules.

#include "base/core/fs_text.h"
#include "results/core/result_tree.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Throws Error "Info folder not found at: " + info when nothing is at the Info folder's
/// path.
void check_info_folder(const std::string& info);

/// True when `name` is the name of an AN file of the type: the type's prefix with its
/// letter case ("$001$064.AN4"), and 18 characters (not bytes) in all.
bool is_an_name_of_type(std::string_view name, AnalysisType type);

/// Reads the analysis folder an AN file names (an_folder_name): nothing when its 2nd line
/// is missing or blank. Throws Error naming the file when it cannot be read or decoded,
/// which includes a folder that carries an AN file's name.
std::optional<std::string> read_an_folder_name(const std::string& an_path);

/// Says that an AN file names no analysis folder:
/// "File " + path + " does not have a valid second line."
std::string no_folder_line_text(std::string_view an_path);

/// Returns the graph data file of the analysis with this id among the names of its
/// folder's graph data files: the one with the same id in any letter case; else the only
/// one, when its id is no other analysis's (`is_analysis_id` says whether an AN file of the
/// Info folder has that id); nothing when neither is there. Several analyses may share a
/// folder, each with its own file, and an analysis whose own file is missing must never be
/// shown with another one's.
std::optional<std::string>
grf_of_analysis(const std::vector<std::string>& grf_names, std::string_view analysis_id,
                const std::function<bool(std::string_view id)>& is_analysis_id);

/// One analysis of a project and where its files are. Each path is set once found, so an
/// analysis that failed halfway still shows what was found before the failure.
struct ProjectAnalysis {
    AnalysisType type = AnalysisType::nonlinear_stability_initial_state;
    std::string an_path;     ///< the AN file that describes it
    std::string id;          ///< its analysis id ("4000001")
    std::string folder_name; ///< the analysis folder as its AN file names it; may be empty
    std::string folder;      ///< the analysis folder's path, once known
    std::string name;        ///< its name inside SCIA Engineer, or empty
    std::string grf_path;    ///< its graph data file, once found
    std::string log_path;    ///< its LOG file, once found
    /// The logs that are missing, named as the main window's failures name them; the graph
    /// data is found and read without them (LogFiles::extras).
    std::string missing_logs;
    std::string error; ///< the failure's description; empty when every file was found
    friend bool operator==(const ProjectAnalysis&, const ProjectAnalysis&) = default;
};

/// The order project_an_names gives the AN files of one type in.
enum class ListingOrder {
    by_name,   ///< sorted by name, as Windows lists NTFS folders, on every system
    as_listed, ///< as the folder listing gives them (the analysis list's order)
};

/// Returns the names of the AN files of the types in the Info folder (is_an_name_of_type),
/// by type in the order given, each type's files in `order`. The one listing of a
/// project's analyses: the analysis list, the overview and the report all take theirs
/// from here. Throws Error naming the folder when it is missing or cannot be listed.
std::vector<std::string> project_an_names(const std::string& info,
                                          std::span<const AnalysisType> types,
                                          ListingOrder order = ListingOrder::by_name);

/// Finds the files of the analysis the AN file `an_name` of the Info folder describes: its
/// type from the name, then the analysis folder the file names (an_folder_name), that
/// folder's LOG file (locate_analysis_files, the logs as extras: one missing is named in
/// missing_logs, never a failure) and its graph data file (grf_of_analysis), and
/// the analysis's name inside SCIA Engineer (an_analysis_name). Never throws: a failure
/// lands in `error`, and what was found before it stays.
ProjectAnalysis locate_project_analysis(std::string_view base, std::string_view project_order,
                                        std::string_view an_name,
                                        char separator = native_separator);

} // namespace convdiag
