#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/graph_request.h"

namespace convdiag {

/// Describes the request's graph, its verdict and row count from `table`, which holds at
/// least graph_columns(request.graph). The entity's series is selected once, here.
[[nodiscard]] GraphDescription describe_graph(const ConvergenceTable& table,
                                              const GraphRequest& request);

} // namespace convdiag
