#pragma once

#include "graphs/core/follow_reader.h"
#include "graphs/core/graph_request.h"

namespace convdiag {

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

    /// Describes the figure, the verdict and the row count from the rows read so far; only
    /// after a read has succeeded.
    GraphDescription describe() const;

    const GraphRequest& request() const { return request_; }

  private:
    GraphRequest request_;
    /// NODE is read beside the graph's own columns only for the verdict; a file whose
    /// NODE column is missing or unreadable is drawn without it, as a request draws it.
    bool with_node_ = true;
    FollowReader reader_;
};

} // namespace convdiag
