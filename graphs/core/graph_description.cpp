/*
 * Puts a request's figure, verdict and row count together from one selection of the entity's
 * series, so that all three speak of the same rows.
 */
#include "graphs/core/graph_description.h"

#include "graphs/core/figure_name.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/series.h"
#include "graphs/core/verdict.h"

namespace convdiag {

GraphDescription describe_graph(const ConvergenceTable& table, const GraphRequest& request) {
    const ConvergenceSeries series = select_series(table, request.entity);
    GraphDescription out;
    out.figure = request.graph == GraphKind::force
                     ? describe_force_figure(table, series, request.entity, request.project_order,
                                             request.scia_name)
                     : describe_step_figure(table, series, request.entity, request.project_order,
                                            request.scia_name);
    // Has to follow the assignment of out.figure, which replaces the whole figure and any name set
    // before it.
    out.figure.name = figure_name(request);
    out.verdict = verdict_text(table, series, request.entity);
    out.rows_drawn = series.rows.size();
    return out;
}

} // namespace convdiag
