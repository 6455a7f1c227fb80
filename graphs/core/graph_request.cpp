/*
 * Maps a graph kind to the columns its table must hold.
 */
#include "graphs/core/graph_request.h"

namespace convdiag {

ColumnSet graph_columns(GraphKind graph) {
    return graph == GraphKind::force ? force_graph_columns : step_graph_columns;
}

} // namespace convdiag
