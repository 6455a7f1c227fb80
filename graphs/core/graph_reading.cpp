/*
 * Joins a request to the reader of its file and describes the graph, or its point index, from the
 * rows that reader holds. read() must succeed before describe() or point_index(), and may be
 * repeated later to take in more rows. read_graph runs this order once.
 */
#include "graphs/core/graph_reading.h"

#include "base/core/error.h"
#include "graphs/core/graph_description.h"
#include "graphs/core/series.h"

namespace convdiag {

ReadPurpose graph_purpose(GraphKind graph) {
    return graph == GraphKind::force ? ReadPurpose::force_graph : ReadPurpose::step_graph;
}

// request_ is declared before reader_ and so is initialised first; the reader takes its arguments
// from the member because the parameter has been moved from by then.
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

std::shared_ptr<const PointIndex> GraphReading::point_index() const {
    const ConvergenceTable& table = reader_.table();
    const bool force = request_.graph == GraphKind::force;
    auto rows =
        std::make_shared<const PointRows>(table, select_series(table, request_.entity),
                                          force ? Column::percent_force : Column::step, force);
    return std::make_shared<const PointIndex>(
        std::vector<std::shared_ptr<const PointRows>>{std::move(rows)});
}

} // namespace convdiag
