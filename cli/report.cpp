#include "cli/report.h"

#include "base/core/error.h"
#include "base/core/texts.h"
#include "cli/texts.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/graphs.h"
#include "graphs/core/series.h"
#include "graphs/core/verdict.h"
#include "project/core/analysis_summary.h"
#include "results/core/project_analyses.h"

#include <algorithm>
#include <array>
#include <exception>

namespace convdiag {
namespace {

constexpr ColumnSet report_columns = force_graph_columns | step_graph_columns;

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.append(width - std::min(width, character_count(text)), ' ');
    return out;
}

} // namespace

std::vector<ReportAnalysis> find_report_analyses(const ReportScope& scope, char separator) {
    std::vector<ReportAnalysis> analyses;
    for (const std::string& name : project_an_names(
             info_folder(scope.base_path, scope.project_order, separator), scope.types))
        analyses.push_back(locate_summary(scope.base_path, scope.project_order, name, separator));
    return analyses;
}

void read_report_analysis(ReportAnalysis& analysis, std::string_view entity) {
    if (analysis.error.empty())
        read_summary(analysis, entity);
}

AnalysisFigures describe_report_figures(const ReportAnalysis& analysis, std::string_view entity,
                                        std::string_view project_order) {
    AnalysisFigures figures;
    if (!analysis.error.empty()) {
        figures.error = analysis.error;
        return figures;
    }
    try {
        const ConvergenceTable table = read_convergence_table(analysis.grf_path, report_columns);
        figures.force = describe_force_figure(table, entity, project_order, analysis.name);
        figures.step = describe_step_figure(table, entity, project_order, analysis.name);
    } catch (const std::exception& e) {
        // The file changed since the overview read it.
        figures = {};
        figures.error = e.what();
    }
    return figures;
}

std::string overview_outcome(const ReportAnalysis& analysis) {
    return analysis.error.empty() ? analysis.verdict
                                  : std::string(texts::trace_error) + analysis.error;
}

std::string overview_rows(const ReportAnalysis& analysis) {
    return analysis.error.empty() ? std::to_string(analysis.rows) : std::string();
}

std::string overview_text_table(const std::vector<ReportAnalysis>& analyses) {
    using Row = std::array<std::string, 6>;
    constexpr std::size_t rows_column = 3, status_column = 4;
    std::vector<Row> rows(1);
    std::copy(texts::report_text_columns.begin(), texts::report_text_columns.end(),
              rows.front().begin());
    for (const ReportAnalysis& a : analyses)
        rows.push_back({std::string(analysis_type_option(a.type)), a.name, a.folder_name,
                        overview_rows(a), a.status, a.error.empty() ? a.verdict : ""});
    std::array<std::size_t, 5> widths{};
    for (const Row& row : rows)
        for (std::size_t c = 0; c < widths.size(); ++c)
            // An error is the last text of its line: it need not widen the status column.
            if (c != status_column || !row[5].empty() || &row == &rows.front())
                widths[c] = std::max(widths[c], character_count(row[c]));

    std::string out;
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < widths.size(); ++c) {
            // Numbers line up on the right.
            if (c == rows_column)
                out += std::string(widths[c] - character_count(row[c]), ' ') + row[c];
            else
                out += padded(row[c], widths[c]);
            out += "  ";
        }
        out += row[5];
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    }
    return out;
}

std::string progress_line(std::size_t index, std::size_t count, std::string_view what) {
    std::string line = "[" + std::to_string(index) + "/" + std::to_string(count) + "] ";
    line += what;
    return line;
}

} // namespace convdiag
