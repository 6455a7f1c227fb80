#include "graphs/core/graph_reading.h"

#include "base/core/error.h"
#include "graphs/core/graph_description.h"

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
    try {
        GraphDescription description = describe_graph(reader_.table(), request_);
        description.warning = reader_.warning();
        return description;
    } catch (const Error& e) {
        // A value no figure can show is a fault of the file, named as the reader names one.
        throw Error(request_.path + ": " + e.what());
    }
}

GraphDescription read_graph(const GraphRequest& request) {
    GraphReading reading(request);
    reading.read();
    return reading.describe();
}

FigureDescription read_graph_figure(const GraphRequest& request) {
    return read_graph(request).figure;
}

} // namespace convdiag
