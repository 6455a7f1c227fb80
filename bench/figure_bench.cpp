// Selecting the series and describing the figures, from a table already read and from
// the file; the peak heap is relative to the file size.
#include "bench/grf_generator.h"
#include "bench/heap_counter.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

namespace convdiag::bench {
namespace {

// Any value other than force takes the step path in the conditionals below; from_file translates
// it to GraphKind.
enum class Graph { force, step };

// The table must have been read with the columns of the same graph; describe_only picks both from
// one `graph` value.
FigureDescription describe(Graph graph, const ConvergenceTable& table) {
    return graph == Graph::force ? describe_force_figure(table, "u", "1", "BEM 012")
                                 : describe_step_figure(table, "u", "1", "BEM 012");
}

// The point and label counts come from the one figure passed in, the last one made. Both sizes are
// in bytes: a peak of 30,000,000 for a file of 10,000,000 gives peak_MB 30 and peak_x_file 3.
void set_counters(benchmark::State& state, std::size_t file_bytes, std::size_t peak,
                  const FigureDescription& figure) {
    std::size_t points = 0;
    for (const SeriesPart& part : figure.parts)
        points += part.x.size();
    state.counters["points"] = static_cast<double>(points);
    state.counters["labels"] = static_cast<double>(figure.labels.size());
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_x_file"] = static_cast<double>(peak) / static_cast<double>(file_bytes);
}

/// Series selection and figure description from a table already read.
void describe_only(benchmark::State& state, Graph graph) {
    const std::string& path = grf_file(static_cast<std::size_t>(state.range(0)));
    const std::size_t file_bytes = std::filesystem::file_size(path);
    // Read before the loop, so parsing counts neither in the time nor in the peak.
    const ConvergenceTable table = read_convergence_table(
        path, graph == Graph::force ? force_graph_columns : step_graph_columns);
    FigureDescription figure;
    std::size_t peak = 0;
    for (auto _ : state) {
        // The baseline holds the table and the previous pass's figure, which lives until the new
        // one is assigned; subtracting it leaves what this pass adds. With 50 MB in use before and
        // a peak of 80 MB, 30 MB is recorded.
        const std::size_t before = HeapCounter::current();
        HeapCounter::reset_peak();
        figure = describe(graph, table);
        // Keeps the highest pass, not an average.
        peak = std::max(peak, HeapCounter::peak() - before);
        benchmark::DoNotOptimize(figure.labels.data());
    }
    // Items are table rows, so the reported rate is rows per second: 100 passes over 20,000 rows
    // make 2,000,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table.row_count()));
    set_counters(state, file_bytes, peak, figure);
}

/// The whole request: read the file and describe the figure, as a graph button does.
void from_file(benchmark::State& state, Graph graph, Nodes nodes = Nodes::one) {
    const std::string& path = grf_file(static_cast<std::size_t>(state.range(0)), nodes);
    const std::size_t file_bytes = std::filesystem::file_size(path);
    FigureDescription figure;
    std::size_t peak = 0;
    for (auto _ : state) {
        // Lets go of the last figure before the baseline is taken, so that it is not held while
        // the file is read again. The release itself falls within the timed loop.
        figure = {};
        const std::size_t before = HeapCounter::current();
        HeapCounter::reset_peak();
        figure = graph == Graph::force
                     ? read_graph_figure({path, GraphKind::force, "u", "1", "BEM 012"})
                     : read_graph_figure({path, GraphKind::step, "u", "1", "BEM 012"});
        peak = std::max(peak, HeapCounter::peak() - before);
        benchmark::DoNotOptimize(figure.labels.data());
    }
    // Counts the whole file once per pass, giving a throughput in file bytes per second that
    // covers reading and describing together.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes));
    set_counters(state, file_bytes, peak, figure);
}

void BM_describe_force_figure(benchmark::State& state) {
    describe_only(state, Graph::force);
}
void BM_describe_step_figure(benchmark::State& state) {
    describe_only(state, Graph::step);
}
void BM_generate_force_figure(benchmark::State& state) {
    from_file(state, Graph::force);
}
void BM_generate_step_figure(benchmark::State& state) {
    from_file(state, Graph::step);
}
// A node of its own for nearly every row: Graph #B's labels all differ.
void BM_generate_step_figure_varied_nodes(benchmark::State& state) {
    from_file(state, Graph::step, Nodes::varied);
}

// Apply sets the sizes that arrive as state.range(0), where they choose the file.
BENCHMARK(BM_describe_force_figure)->Apply(rows_per_entity_sizes);
BENCHMARK(BM_describe_step_figure)->Apply(rows_per_entity_sizes);
BENCHMARK(BM_generate_force_figure)->Apply(rows_per_entity_sizes);
BENCHMARK(BM_generate_step_figure)->Apply(rows_per_entity_sizes);
BENCHMARK(BM_generate_step_figure_varied_nodes)->Apply(rows_per_entity_sizes);

} // namespace
} // namespace convdiag::bench

// Defines main(), so it stands outside the namespaces, and a program can link only one such file.
BENCHMARK_MAIN();
