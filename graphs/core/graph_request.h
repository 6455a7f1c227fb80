#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"

#include <cstddef>
#include <string>

namespace convdiag {

// The graph road, from a button to the pixels: a GraphRequest fixes what to draw; its
// reading (GraphReading, or read_graph at once: graph_reading.h) brings the file's table
// in; describe_graph (graph_description.h) turns the table into a GraphDescription; the
// graph window (graphs/qt/window/graph_window.h) draws it. Following a file is an addition to the
// window. This file holds the types alone, so that every step of the road can name them.

enum class GraphKind {
    force, ///< Graph #A, values against the applied force
    step,  ///< Graph #B, values against the cumulative step
};

/// What a graph request fixed when it ran: the file as typed, the graph, and the entity,
/// project order and analysis name shown in the main window at that moment. A figure
/// described again later keeps them, whatever the main window shows by then.
struct GraphRequest {
    std::string path; ///< UTF-8
    GraphKind graph = GraphKind::force;
    std::string entity;
    std::string project_order;
    std::string scia_name;
};

/// A figure described from the rows read so far, with what the window says under it.
struct GraphDescription {
    FigureDescription figure;
    std::string verdict;        ///< see verdict_text
    std::size_t rows_drawn = 0; ///< the kept rows of the entity, one point each
    std::string warning;        ///< what the reading left out, and why; usually empty
};

/// Returns the columns the graph draws (force_graph_columns or step_graph_columns).
ColumnSet graph_columns(GraphKind graph);

} // namespace convdiag
