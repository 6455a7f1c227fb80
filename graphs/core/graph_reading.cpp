#include "graphs/core/graph_reading.h"

#include "base/core/error.h"

#include <utility>

namespace convdiag {

GraphReading::GraphReading(GraphRequest request)
    : request_(std::move(request)),
      reader_(request_.path, graph_columns(request_.graph) | ColumnSet{Column::node}) {}

FollowRead GraphReading::read() {
    try {
        return reader_.read();
    } catch (const Error&) {
        if (!with_node_ || graph_columns(request_.graph).contains(Column::node))
            throw;
        // Perhaps only NODE failed, which this graph does not draw: the graph's own
        // columns decide, as they do for a request. A failure there is the one to report.
        FollowReader without_node(request_.path, graph_columns(request_.graph));
        const FollowRead read = without_node.read();
        reader_ = std::move(without_node);
        with_node_ = false;
        return read;
    }
}

GraphDescription GraphReading::describe() const {
    return describe_graph(reader_.table(), request_);
}

} // namespace convdiag
