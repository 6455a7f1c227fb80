#pragma once

#include "base/core/fs_text.h"
#include "graphs/core/figure.h"
#include "project/core/analysis_summary.h"
#include "results/core/result_tree.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Graph #A and Graph #B of an analysis, or why they could not be described.
struct AnalysisFigures {
    std::optional<FigureDescription> force;
    std::optional<FigureDescription> step;
    std::string error;      ///< why neither could be described
    std::string step_error; ///< why Graph #B alone could not (its NODE column is broken)
};

/// One analysis of a project as a report shows it: the project overview's summary, so the
/// report and the overview window agree row for row, and its two graphs, described from
/// the same read of its GRF file.
struct ReportAnalysis : AnalysisSummary {
    AnalysisFigures figures;
};

/// Where a report looks.
struct ReportScope {
    std::string base_path;
    std::string project_order;
    std::vector<AnalysisType> types;
    std::string entity = "u";
};

/// Finds every analysis of the scope's types as the project overview does (locate_summary):
/// the AN files of each type in the project's Info folder, the analysis folder each names,
/// its LOG and sm_log files and its own GRF file. Types come in the order given, the AN
/// files of a type sorted by name. An analysis whose files cannot be found keeps the
/// failure's description in `error`, and its name from its AN file. Throws Error only
/// when the Info folder itself is missing or cannot be listed.
[[nodiscard]] std::vector<ReportAnalysis> find_report_analyses(const ReportScope& scope,
                                                               char separator = native_separator);

/// Reads the analysis's GRF file once and fills its summary for the entity (rows, levels,
/// status, verdict, warning, picture, or `error`), and with `with_figures` describes both
/// graphs from the same table, as the graph buttons do, with the project order and the
/// analysis's name in their titles. An analysis that already failed gets its error as the
/// figures' too.
void read_report_analysis(ReportAnalysis& analysis, std::string_view entity,
                          std::string_view project_order, bool with_figures);

/// Returns the overview's last column: the verdict, or "Error: " and the failure.
std::string overview_outcome(const ReportAnalysis& analysis);

/// Returns the row count as the overview shows it, empty for an analysis that failed.
std::string overview_rows(const ReportAnalysis& analysis);

/// Returns the overview as a text table for a terminal: a header line, then one line per
/// analysis with its type (as --type names it), name, folder, rows, applied and converged
/// load, stiffness left (stiffness_text), status and verdict (and the reading's warning after it),
/// the columns padded with spaces to line up. A failed analysis has no verdict, and its
/// status (the error) runs on to the end of its line without widening the column.
std::string overview_text_table(const std::vector<ReportAnalysis>& analyses);

/// Returns the note on standard error after a report of `count` analyses that all failed:
/// "every analysis failed (3 of 3); the report says why for each".
std::string all_analyses_failed_text(std::size_t count);

/// Returns the progress line of the index-th (from 1) of `count` analyses:
/// "[3/12] STAB_IS_0002".
std::string progress_line(std::size_t index, std::size_t count, std::string_view what);

} // namespace convdiag
