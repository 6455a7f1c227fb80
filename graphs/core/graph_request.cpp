#include "graphs/core/graph_request.h"

#include "base/core/error.h"

#include "graphs/core/graphs.h"
#include "graphs/core/series.h"
#include "graphs/core/verdict.h"

namespace convdiag {

ColumnSet graph_columns(GraphKind graph) {
    return graph == GraphKind::force ? force_graph_columns : step_graph_columns;
}

GraphDescription describe_graph(const ConvergenceTable& table, const GraphRequest& request) {
    const ConvergenceSeries series = select_series(table, request.entity);
    GraphDescription out;
    out.figure = request.graph == GraphKind::force
                     ? describe_force_figure(table, series, request.entity, request.project_order,
                                             request.scia_name)
                     : describe_step_figure(table, series, request.entity, request.project_order,
                                            request.scia_name);
    out.verdict = verdict_text(table, series, request.entity);
    out.rows_drawn = series.rows.size();
    return out;
}

FigureDescription read_graph_figure(const GraphRequest& request) {
    const ConvergenceTable table =
        read_convergence_table(request.path, graph_columns(request.graph));
    const ConvergenceSeries series = select_series(table, request.entity);
    try {
        return request.graph == GraphKind::force
                   ? describe_force_figure(table, series, request.entity, request.project_order,
                                           request.scia_name)
                   : describe_step_figure(table, series, request.entity, request.project_order,
                                          request.scia_name);
    } catch (const Error& e) {
        // A value no figure can show is a fault of the file, named as the reader names one.
        throw Error(request.path + ": " + e.what());
    }
}

} // namespace convdiag
