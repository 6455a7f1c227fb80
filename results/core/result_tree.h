#pragma once

#include "base/core/fs_text.h"
#include "base/core/registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace convdiag {

/// The three analysis types whose working files SCIA Engineer leaves in TEMP.
enum class AnalysisType {
    nonlinear_stability_initial_state,
    nonlinear_analysis,
    initial_imperfection
};

/// Returns the analysis type for its display text ("Nonlinear analysis", ...), or nothing.
/// The analysis types in the order of the analysis-type drop-down.
inline constexpr AnalysisType all_analysis_types[] = {
    AnalysisType::nonlinear_stability_initial_state, AnalysisType::nonlinear_analysis,
    AnalysisType::initial_imperfection};

[[nodiscard]] std::optional<AnalysisType> analysis_type_from_text(std::string_view text);

/// Returns the display text of an analysis type, as the analysis-type drop-down lists it.
std::string_view analysis_type_text(AnalysisType type);

/// Returns the analysis type a command-line value names: its short name ("stability",
/// "nonlinear", "imperfection"; any letter case) or its display text (trimmed); nothing
/// otherwise.
std::optional<AnalysisType> analysis_type_from_option(std::string_view value);

/// Returns the short name of an analysis type ("stability", ...), as the command line takes
/// it and the report's text table shows it.
std::string_view analysis_type_option(AnalysisType type);

/// Returns the name prefix of the AN files of this type, e.g. "$001$064.AN4".
std::string an_prefix(AnalysisType type);

/// The name every SCIA Engineer working file begins with, whatever the project order.
inline constexpr std::string_view file_stem = "$001$064";
/// An AN file name: "$001$064.AN" + a 7-character analysis id.
inline constexpr std::size_t an_name_length = 18;

/// Joins two path texts with the separator, as text: an empty head gives the tail alone,
/// and a head that already ends in a separator gets none added.
std::string join_path(std::string_view head, std::string_view tail,
                      char separator = native_separator);

/// Returns the text before the last separator of a path (with Windows separators '/'
/// counts too), without trailing separators unless that would leave nothing of a root.
std::string parent_path(std::string_view path, char separator = native_separator);

/// Returns the text after the last separator of a path (with Windows separators '/'
/// counts too): the name of the file or folder it names.
std::string file_name_of(std::string_view path, char separator = native_separator);

/// A project folder's name: "$00" + the project order as typed + "$064.EP_Model_1".
inline constexpr std::string_view project_folder_head = "$00";
inline constexpr std::string_view project_folder_tail = "$064.EP_Model_1";

/// Returns the project order that names the project folder `folder_name` ("2" for
/// "$002$064.EP_Model_1"), or nothing when the name is not one of a project folder with
/// a whole-number order.
[[nodiscard]] std::optional<std::string> project_order_of(std::string_view folder_name);

/// Returns the project order of the project folder that a file of an analysis folder lies
/// in ("2" for ".../$002$064.EP_Model_1/NL_0001/$001$064.GRF1000001"), or nothing when the
/// file does not lie two levels below a project folder.
std::optional<std::string> project_order_of_file(std::string_view file_path,
                                                 char separator = native_separator);

/// Where a graph data file lies in a TEMP tree, in the words of the main window's fields.
struct GraphFilePlace {
    std::string base;          ///< the base TEMP path
    std::string project_order; ///< as the project folder's name gives it ("1")
    AnalysisType type;         ///< named by the analysis id in the file's name
    std::string folder_name;   ///< the analysis folder's name, as the analysis list shows it
    std::string grf_name;      ///< the file's name, as the graph-file list shows it
};

/// Returns the place of a graph data file that lies in an analysis folder of a project
/// folder ("<base>/$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001") and whose analysis id
/// names a type; nothing for any other path, and for one that the parts joined again would
/// not give back (doubled or foreign separators), since the window could not reach it so.
/// Reads nothing.
[[nodiscard]] std::optional<GraphFilePlace> graph_file_place(std::string_view grf_path,
                                                             char separator = native_separator);

/// Returns the project folder: base + "$00" + project order as typed + "$064.EP_Model_1".
std::string project_folder(std::string_view base, std::string_view project_order,
                           char separator = native_separator);

/// The folder of a project that holds its AN files.
inline constexpr std::string_view info_folder_name = "Info";

/// Returns an AN file's name: "$001$064.AN" + the analysis id.
std::string an_file_name(std::string_view analysis_id);

/// Returns the project's Info folder.
std::string info_folder(std::string_view base, std::string_view project_order,
                        char separator = native_separator);

/// Returns the path of the AN file that describes the analysis with this id.
std::string an_file_path(std::string_view base, std::string_view project_order,
                         std::string_view analysis_id, char separator = native_separator);

/// Returns the analysis's LOG file inside its analysis folder.
std::string log_file_path(std::string_view analysis_folder, char separator = native_separator);

/// Returns the project's global sm_log file inside the project folder.
std::string sm_log_file_path(std::string_view project_folder, char separator = native_separator);

/// Returns the analysis id of an AN file name: "4000001" for "$001$064.AN4000001".
std::string an_analysis_id(std::string_view an_name);

/// True when the name, upper-cased, begins with "$001$064.GRF" (a graph data file).
bool is_grf_name(std::string_view name);

/// Returns the analysis id of a graph data file name: the name upper-cased with every
/// "$001$064.GRF" removed.
std::string grf_analysis_id(std::string_view grf_name);

/// Returns the type of analysis a graph data file belongs to, from the first character of
/// the analysis id in its name (the digit of its AN files: "$001$064.GRF4000001" is of a
/// nonlinear stability analysis), or nothing for a file that is no GRF file or whose id
/// names no type.
std::optional<AnalysisType> analysis_type_of_file(std::string_view grf_path,
                                                  char separator = native_separator);

/// Returns the first `count` characters (code points, not bytes) of UTF-8 text.
std::string first_characters(std::string_view utf8, std::size_t count);

/// Returns the number of characters (code points, not bytes) of UTF-8 text.
std::size_t character_count(std::string_view utf8);

/// Returns the SCIA Engineer version named by the version entry: its first four characters.
std::string version_from_entry(std::string_view entry);

/// Returns the registry key that holds the base TEMP path of a version, under
/// HKEY_CURRENT_USER.
std::string registry_key_for_version(std::string_view version);

/// The registry value under that key that holds the base TEMP path.
inline constexpr std::string_view registry_value_name = "TEMP";

/// Returns the base TEMP path that a read of that registry value found: the value as
/// stored, nothing expanded (%USERPROFILE% stays); nothing when the key or the value does
/// not exist, which the caller answers (the window asks for the folder). Throws Error with
/// the system's description on any other failure (denied access, a value of another type).
std::optional<std::string> base_path_from_registry(const RegistryRead& read);

} // namespace convdiag
