#pragma once

#include "graphs/core/follow_reader.h"
#include "graphs/core/graph_request.h"
#include "graphs/core/point_index.h"

#include <memory>

namespace convdiag {

/// Returns what a graph is read for (ReadPurpose::force_graph or step_graph).
ReadPurpose graph_purpose(GraphKind graph);

/// The reading of a graph request's file: the first read takes the whole file, each later
/// one what the analysis appended since (when the window follows the file). describe()
/// then gives the figure with describe_graph, so a figure followed up to some moment is the
/// figure a request at that moment draws.
class GraphReading {
  public:
    explicit GraphReading(GraphRequest request);

    /// Reads what the file gained since the last read (all of it the first time); throws
    /// Error as the request's read does. See FollowReader::read.
    FollowRead read();

    /// Describes the figure, the verdict, the row count and the reader's warning from the
    /// rows read so far; only after a read has succeeded.
    GraphDescription describe() const;

    /// The rows behind the figure's points, for the window's data cursor: the rows read so
    /// far, as describe() draws them; only after a read has succeeded.
    std::shared_ptr<const PointIndex> point_index() const;

    const GraphRequest& request() const { return request_; }

  private:
    GraphRequest request_;
    FollowReader reader_;
};

/// Reads the request's whole file once, as its window would (GraphReading), and describes
/// its graph; throws Error on any failure, before anything is drawn.
[[nodiscard]] GraphDescription read_graph(const GraphRequest& request);

/// The figure of read_graph.
[[nodiscard]] FigureDescription read_graph_figure(const GraphRequest& request);

} // namespace convdiag
