/*
 * Follows one request's file through a reader that holds the table, and describes the requested
 * figure, its verdict and its row count from that table. A read must have succeeded before a
 * description, which works on the rows already held and reads nothing itself.
 */
#include "graphs/core/follow_graph.h"

#include "app/core/error.h"
#include "graphs/core/graphs.h"
#include "graphs/core/series.h"
#include "graphs/core/verdict.h"

#include <utility>

namespace convdiag {

namespace {

ColumnSet graph_columns(GraphKind graph) {
    return graph == GraphKind::force ? force_graph_columns : step_graph_columns;
}

} // namespace

// The reader takes its path from request_, not from the moved-from parameter, so request_ must
// stay declared before reader_.
FollowedGraph::FollowedGraph(GraphRequest request)
    : request_(std::move(request)),
      reader_(request_.path, graph_columns(request_.graph) | ColumnSet{Column::node}) {}

FollowRead FollowedGraph::read() {
    try {
        return reader_.read();
    } catch (const Error&) {
        // Once NODE has been given up, or where the graph itself needs it, a second try would
        // change nothing, so the error goes on.
        if (!with_node_ || graph_columns(request_.graph).contains(Column::node))
            throw;
        // Perhaps only NODE failed, which this graph does not draw: the graph's own
        // columns decide, as they do for a request. A failure there is the one to report.
        FollowReader without_node(request_.path, graph_columns(request_.graph));
        const FollowRead read = without_node.read();
        // Replaced only after the new reader has succeeded: if its read throws, the old reader and
        // with_node_ stay as they were.
        reader_ = std::move(without_node);
        with_node_ = false;
        return read;
    }
}

FollowedFigure FollowedGraph::describe() const {
    const ConvergenceTable& table = reader_.table();
    FollowedFigure out;
    out.figure = request_.graph == GraphKind::force
                     ? describe_force_figure(table, request_.entity, request_.project_order,
                                             request_.scia_name)
                     : describe_step_figure(table, request_.entity, request_.project_order,
                                            request_.scia_name);
    const ConvergenceSeries series = select_series(table, request_.entity);
    out.verdict = verdict_text(table, series, request_.entity);
    out.rows_drawn = series.rows.size();
    return out;
}

} // namespace convdiag
