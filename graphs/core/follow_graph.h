#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/follow_reader.h"

#include <cstddef>
#include <string>

namespace convdiag {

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
struct FollowedFigure {
    FigureDescription figure;
    std::string verdict;        ///< see verdict_text
    std::size_t rows_drawn = 0; ///< the kept rows of the entity, one point each
};

/// The file of a graph request, followed while the analysis writes it. Each read brings
/// the table up to the file; describe() then gives the figure with the same functions a
/// request uses (describe_force_figure, describe_step_figure), so a figure followed up to
/// some moment is the figure a request at that moment draws.
class FollowedGraph {
  public:
    explicit FollowedGraph(GraphRequest request);

    /// Reads what the file gained since the last read (all of it the first time); throws
    /// Error as the request's read does. See FollowReader::read.
    FollowRead read();

    /// True once a read has succeeded and describe() can be called.
    bool has_table() const { return reader_.has_table(); }

    /// Describes the figure, the verdict and the row count from the rows read so far.
    FollowedFigure describe() const;

    const GraphRequest& request() const { return request_; }

    /// Returns how many bytes the last read parsed (see FollowReader::last_parsed_bytes).
    std::size_t last_parsed_bytes() const { return reader_.last_parsed_bytes(); }

  private:
    GraphRequest request_;
    /// NODE is read beside the graph's own columns only for the verdict; a file whose
    /// NODE column is missing or unreadable is drawn without it, as a request draws it.
    bool with_node_ = true;
    FollowReader reader_;
};

} // namespace convdiag
