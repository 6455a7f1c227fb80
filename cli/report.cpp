#include "cli/report.h"

#include "base/core/texts.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/graphs.h"
#include "graphs/core/series.h"
#include "graphs/core/verdict.h"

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
    for (ProjectAnalysis& found :
         list_project_analyses(scope.base_path, scope.project_order, scope.types, separator)) {
        ReportAnalysis& analysis = analyses.emplace_back();
        static_cast<ProjectAnalysis&>(analysis) = std::move(found);
    }
    return analyses;
}

void read_report_analysis(ReportAnalysis& analysis, std::string_view entity) {
    if (!analysis.error.empty())
        return;
    try {
        const ConvergenceTable table = read_convergence_table(analysis.grf_path, report_columns);
        const ConvergenceSeries series = select_series(table, entity);
        analysis.rows = series.rows.size();
        analysis.verdict = verdict_text(table, series, entity);
    } catch (const std::exception& e) {
        analysis.error = e.what();
    }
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
    using Row = std::array<std::string, 5>;
    std::vector<Row> rows{{"TYPE", "ANALYSIS", "FOLDER", "ROWS", "VERDICT"}};
    for (const ReportAnalysis& a : analyses)
        rows.push_back({std::string(analysis_type_option(a.type)), a.name, a.folder_name,
                        overview_rows(a), overview_outcome(a)});
    std::array<std::size_t, 4> widths{};
    for (const Row& row : rows)
        for (std::size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], character_count(row[c]));

    std::string out;
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < widths.size(); ++c) {
            // Numbers line up on the right.
            if (c == 3)
                out += std::string(widths[c] - character_count(row[c]), ' ') + row[c];
            else
                out += padded(row[c], widths[c]);
            out += "  ";
        }
        out += row[4];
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
