#pragma once

#include "base/core/fs_text.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"
#include "graphs/core/follow_reader.h"
#include "graphs/core/series.h"
#include "graphs/core/stiffness.h"
#include "graphs/core/verdict.h"
#include "results/core/project_analyses.h"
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

/// The widest run picture drawn: 160 pixel columns; each run of points in one keeps its
/// first, lowest, highest and last point.
inline constexpr std::size_t picture_columns = 160;

/// One analysis of a project at a glance: the analysis as the results engine located it,
/// what its GRF table says of the chosen entity, or why it could not be read.
struct AnalysisSummary {
    ProjectAnalysis analysis;   ///< where its files are (locate_project_analysis)
    std::size_t rows = 0;       ///< the rows of the entity, one point each
    LoadLevels levels;          ///< applied and converged (load_levels)
    StiffnessLeft stiffness;    ///< of the path between its converged levels (stiffness_left)
    std::size_t increments = 0; ///< as verdict_text counts them
    std::size_t iterations = 0; ///< as verdict_text counts them
    RunState state = RunState::error;
    std::string status;  ///< see status_text
    std::string verdict; ///< verdict_text, or empty when the table was not read
    std::string error;   ///< the failure's description; empty when the table was read
    std::string warning; ///< what the reading left out, and why (FollowReader::warning)
    std::optional<std::int64_t> written_ms; ///< the GRF file's modification, ms since 1970
    std::uintmax_t grf_size = 0;            ///< the GRF file's written bytes at the last read
    /// Why the analysis's files were not looked up again at the last look: its AN file
    /// could not be read (SCIA Engineer rewrites it during a run, and a look may catch it
    /// half-written). The summary keeps its name, files and data from the look before.
    std::string not_looked_up;
    RunPicture picture;
};

/// Returns the status: "full load", "refined at 85-87.5 %" (or "refined at 85 %" when the
/// refinement stays at one level), "stopped at 60 %", "no data", or the error text. The
/// numbers are written as the verdict writes force levels (plain_number_text).
std::string status_text(RunState state, double reached, double refined_low, double refined_high,
                        std::string_view error = {});

/// Fills rows, load levels, stiffness left, increments, iterations, state, status, verdict and
/// picture of the summary from the entity's rows of `table` (read for ReadPurpose::summary or
/// more), and clears its error. `still_growing`: see load_levels.
void summarise_table(AnalysisSummary& summary, const ConvergenceTable& table,
                     std::string_view entity, bool still_growing = false);

/// Puts the summary into the error state with this description as its status; what was
/// found of its files stays.
void set_summary_error(AnalysisSummary& summary, std::string error);

/// Returns the run picture of the entity's series: Graph #B's parts, each thinned to the
/// first, lowest, highest and last point of each run of points in one of `columns` equal
/// stretches of the step range, in file order.
RunPicture run_picture(const ConvergenceTable& table, const ConvergenceSeries& series,
                       std::size_t columns = picture_columns);

/// Returns a load level as the overview and the report show it: "87.5 %", or "none".
std::string level_text(std::optional<double> level);

/// Returns the summary's status with the reason first: an error that begins with one of
/// the analysis's paths ("<path>: line 6, ...") gives the reason, then the path in
/// brackets, so that a narrow cell still shows what went wrong.
std::string reason_first(const AnalysisSummary& summary);

/// Starts the summary of the analysis an AN file describes, with its files found as
/// locate_project_analysis finds them.
/// Any failure lands in the summary's error; the name is kept whatever fails after it.
AnalysisSummary locate_summary(std::string_view base, std::string_view project_order,
                               std::string_view an_name, char separator = native_separator);

/// Puts what `reader` read last into the summary: its table summarised for the entity,
/// its warning, the file's size and time. Only after a read has succeeded.
void summarise_reading(AnalysisSummary& summary, const FollowReader& reader,
                       std::string_view entity, bool still_growing = false);

/// Reads the summary's GRF file once (a FollowReader for ReadPurpose::summary) and
/// summarises it for the entity; a failure lands in the error. Does nothing to a summary
/// whose files were not found.
void read_summary(AnalysisSummary& summary, std::string_view entity);

} // namespace convdiag
