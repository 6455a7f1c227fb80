/*
 * Turns a project's analyses into report data and plain text in separate steps. The analyses are
 * located first without opening their GRF files, then each one is read once to fill its summary
 * and, on request, its graph descriptions, and the text functions format what is stored. A failure
 * travels in the analysis's `error` string, which the later steps test to skip reading or to leave
 * cells empty. Formatting therefore belongs after reading, since it reads no files itself.
 */
#include "cli/report.h"

#include "base/core/error.h"
#include "base/core/texts.h"
#include "cli/texts.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/follow_reader.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/series.h"
#include "graphs/core/stiffness.h"
#include "graphs/core/verdict.h"
#include "project/core/analysis_summary.h"
#include "results/core/project_analyses.h"

#include <algorithm>
#include <array>
#include <exception>

namespace convdiag {
namespace {

// Counts characters rather than bytes, so UTF-8 text lines up. The min keeps the unsigned
// subtraction from wrapping: at width 5, "abc" gets two spaces and a text of seven characters gets
// none.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.append(width - std::min(width, character_count(text)), ' ');
    return out;
}

} // namespace

std::vector<ReportAnalysis> find_report_analyses(const ReportScope& scope, char separator) {
    std::vector<ReportAnalysis> analyses;
    for (const std::string& name : project_an_names(
             info_folder(scope.base_path, scope.project_order, separator), scope.types)) {
        ReportAnalysis& analysis = analyses.emplace_back();
        // Assigns only the summary part of the new element; its figures stay empty until
        // read_report_analysis fills them.
        static_cast<AnalysisSummary&>(analysis) =
            locate_summary(scope.base_path, scope.project_order, name, separator);
    }
    return analyses;
}

void read_report_analysis(ReportAnalysis& analysis, std::string_view entity,
                          std::string_view project_order, bool with_figures) {
    // Locating already failed, so no reader is created and the original error is kept.
    if (!analysis.error.empty()) {
        analysis.figures.error = analysis.error;
        return;
    }
    FollowReader reader(analysis.analysis.grf_path,
                        with_figures ? ReadPurpose::report : ReadPurpose::summary);
    try {
        reader.read();
        summarise_reading(analysis, reader, entity);
    } catch (const std::exception& e) {
        // Reached when either reading or summarising throws. The summary error is set first
        // because the figures take their copy from it.
        set_summary_error(analysis, e.what());
        analysis.figures.error = analysis.error;
        return;
    }
    if (!with_figures)
        return;
    const ConvergenceTable& table = reader.table();
    const ConvergenceSeries series = select_series(table, entity);
    const std::string& name = analysis.analysis.name;
    analysis.figures.force = describe_force_figure(table, series, entity, project_order, name);
    // Graph #B draws the nodes: without them it says why instead.
    if (table.has(Column::node))
        analysis.figures.step = describe_step_figure(table, series, entity, project_order, name);
    else
        analysis.figures.step_error = reader.warning();
}

std::string overview_outcome(const ReportAnalysis& analysis) {
    if (!analysis.error.empty())
        return std::string(texts::trace_error) + analysis.error;
    std::string outcome = analysis.verdict;
    if (!analysis.warning.empty())
        outcome += " " + analysis.warning;
    // The logs are extras: the data is reported without them, and the line names them.
    std::string missing = analysis.analysis.missing_logs;
    // The text may hold several lines; joined by spaces, it keeps the outcome on one line of the
    // table.
    std::replace(missing.begin(), missing.end(), '\n', ' ');
    if (!missing.empty())
        outcome += " " + missing;
    return outcome;
}

std::string overview_rows(const ReportAnalysis& analysis) {
    // A failed analysis gives an empty cell, so it can't be mistaken for one that was read and has
    // 0 rows.
    return analysis.error.empty() ? std::to_string(analysis.rows) : std::string();
}

// Works in two passes, since a column's width is known only once every row has been collected.
std::string overview_text_table(const std::vector<ReportAnalysis>& analyses) {
    constexpr std::size_t columns = 9;
    using Row = std::array<std::string, columns>;
    constexpr std::size_t rows_column = 3, applied_column = 4, converged_column = 5,
                          stiffness_column = 6, status_column = 7, last = columns - 1;
    std::vector<Row> rows(1);
    std::copy(texts::report_text_columns.begin(), texts::report_text_columns.end(),
              rows.front().begin());
    for (const ReportAnalysis& a : analyses) {
        const bool read = a.error.empty();
        rows.push_back(
            {std::string(analysis_type_option(a.analysis.type)), a.analysis.name,
             a.analysis.folder_name, overview_rows(a), read ? level_text(a.levels.applied) : "",
             read ? level_text(a.levels.converged) : "", read ? stiffness_text(a.stiffness) : "",
             reason_first(a), read ? overview_outcome(a) : ""});
    }
    // The last column has no width because nothing follows it. Right-aligned cells are measured in
    // every row, so their padding below can't go negative; a long error in the status column can
    // exceed its width, which padded() tolerates.
    std::array<std::size_t, last> widths{};
    for (const Row& row : rows)
        for (std::size_t c = 0; c < widths.size(); ++c)
            // An error is the last text of its line: it need not widen the status column.
            if (c != status_column || !row[last].empty() || &row == &rows.front())
                widths[c] = std::max(widths[c], character_count(row[c]));

    std::string out;
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < widths.size(); ++c) {
            // Numbers line up on the right.
            if (c == rows_column || c == applied_column || c == converged_column ||
                c == stiffness_column)
                out += std::string(widths[c] - character_count(row[c]), ' ') + row[c];
            else
                out += padded(row[c], widths[c]);
            out += "  ";
        }
        out += row[last];
        // Removes the padding left behind when the last cell is empty. It stops at the previous
        // line's newline, so earlier lines stay intact.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    }
    return out;
}

// One count serves both numbers, as the note applies only when failures equal the total.
std::string all_analyses_failed_text(std::size_t count) {
    return std::string(texts::cli_all_failed) + std::to_string(count) +
           std::string(texts::cli_all_failed_of) + std::to_string(count) +
           std::string(texts::cli_all_failed_after);
}

std::string progress_line(std::size_t index, std::size_t count, std::string_view what) {
    std::string line = "[" + std::to_string(index) + "/" + std::to_string(count) + "] ";
    line += what;
    return line;
}

} // namespace convdiag
