#include "graphs/core/graph_reading.h"

namespace convdiag {

ReadPurpose graph_purpose(GraphKind graph) {
    return graph == GraphKind::force ? ReadPurpose::force_graph : ReadPurpose::step_graph;
}

GraphReading::GraphReading(GraphRequest request)
    : request_(std::move(request)), reader_(request_.path, graph_purpose(request_.graph)) {}

FollowRead GraphReading::read() {
    return reader_.read();
}

GraphDescription GraphReading::describe() const {
    GraphDescription description = describe_graph(reader_.table(), request_);
    description.warning = reader_.warning();
    return description;
}

} // namespace convdiag
