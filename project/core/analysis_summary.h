#pragma once

#include "base/core/fs_text.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"
#include "graphs/core/series.h"
#include "results/core/result_tree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// How far an analysis got, as its status says it.
enum class RunState {
    full_load, ///< "full load": the initial increments reach 100 %, no refinement follows
    refined,   ///< "refined at X-Y %": a refinement of the last increment follows
    stopped,   ///< "stopped at X %": below 100 % without a refinement
    no_data,   ///< "no data": a table without rows of the entity
    error,     ///< the error text: a file is missing or the table is bad
};

/// The run of an analysis drawn small: Graph #B's parts (values against the step, in the
/// parts' colours and styles), thinned to what a picture `columns` wide can show.
struct RunPicture {
    std::vector<SeriesPart> parts; ///< without legend texts' use; x is STEP, y is VALUE
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    bool empty() const { return parts.empty(); }
};

/// The widest run picture drawn: 160 pixel columns; each keeps its lowest and highest value.
inline constexpr std::size_t picture_columns = 160;

/// One analysis of a project at a glance: where its files are, what its GRF table says
/// of the chosen entity, or why it could not be read.
struct AnalysisSummary {
    AnalysisType type = AnalysisType::nonlinear_stability_initial_state;
    std::string an_path;     ///< the AN file that describes it
    std::string id;          ///< its analysis id ("4000001")
    std::string name;        ///< its name inside SCIA Engineer, from its AN file; may be empty
    std::string folder_name; ///< the analysis folder as its AN file names it; may be empty
    std::string folder;      ///< the analysis folder's path, once known
    std::string grf_path;    ///< once found
    std::string log_path;    ///< once found
    std::size_t rows = 0;    ///< the rows of the entity, one point each
    std::optional<double> load_reached; ///< the highest PERCENT_FORCE of the entity's rows
    std::size_t increments = 0;         ///< as verdict_text counts them
    std::size_t iterations = 0;         ///< as verdict_text counts them
    RunState state = RunState::error;
    std::string status;  ///< see status_text
    std::string verdict; ///< verdict_text, or empty when the table was not read
    std::string error;   ///< the failure's description; empty when the table was read
    std::optional<std::int64_t> written_ms; ///< the GRF file's modification, ms since 1970
    std::uintmax_t grf_size = 0;            ///< the GRF file's size at the last read
    RunPicture picture;
};

/// The columns a summary reads: the entity, force, value and step.
inline constexpr ColumnSet summary_columns{Column::par, Column::percent_force, Column::value,
                                           Column::step};

/// Returns the status: "full load", "refined at 85-87.5 %" (or "refined at 85 %" when the
/// refinement stays at one level), "stopped at 60 %", "no data", or the error text. The
/// numbers are written as the verdict writes force levels (plain_number_text).
std::string status_text(RunState state, double reached, double refined_low, double refined_high,
                        std::string_view error = {});

/// Fills rows, load reached, increments, iterations, state, status, verdict and picture of
/// the summary from the entity's rows of `table` (read with at least summary_columns), and
/// clears its error.
void summarise_table(AnalysisSummary& summary, const ConvergenceTable& table,
                     std::string_view entity);

/// Puts the summary into the error state with this description as its status; what was
/// found of its files stays.
void set_summary_error(AnalysisSummary& summary, std::string error);

/// Returns the run picture of the entity's series: Graph #B's parts, each thinned to the
/// lowest and the highest value of each of `columns` equal stretches of the step range,
/// and its first and last point.
RunPicture run_picture(const ConvergenceTable& table, const ConvergenceSeries& series,
                       std::size_t columns = picture_columns);

/// Starts the summary of the analysis an AN file describes, with its files found as
/// locate_project_analysis finds them.
/// Any failure lands in the summary's error; the name is kept whatever fails after it.
AnalysisSummary locate_summary(std::string_view base, std::string_view project_order,
                               std::string_view an_name, char separator = native_separator);

/// Reads the summary's GRF file once and summarises it for the entity, with its size and
/// modification time; a failure lands in the error. Does nothing to a summary whose files
/// were not found.
void read_summary(AnalysisSummary& summary, std::string_view entity);

/// Returns the summaries of every analysis of the project, read for the entity. Throws
/// Error only when the Info folder is missing or cannot be listed.
std::vector<AnalysisSummary> summarise_project(std::string_view base,
                                               std::string_view project_order,
                                               std::string_view entity,
                                               char separator = native_separator);

/// The state of a file as a look at its directory entry tells it, without opening it.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified_ms = 0; ///< ms since 1970
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// Returns the stamp of the file at `path` (UTF-8); a missing path or a failure gives
/// one that does not exist. Never throws, never opens the file.
FileStamp file_stamp(const std::string& path);

} // namespace convdiag
