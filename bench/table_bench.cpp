// Reading a convergence table: MB/s and the peak heap relative to the file size.
#include "bench/grf_generator.h"
#include "bench/heap_counter.h"
#include "graphs/core/convergence_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

namespace convdiag::bench {
namespace {

// Turns the totals of one benchmark into its printed figures. Bytes are counted as iterations
// times file size, so 10 passes over a 50 MB file count as 500 MB of throughput, while the
// counters describe a single pass.
void report(benchmark::State& state, std::size_t file_bytes, std::size_t rows, std::size_t peak) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["file_MB"] = static_cast<double>(file_bytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    // The ratio makes runs of different sizes comparable: a peak of 150 MB for a 50 MB file gives
    // 3.0.
    state.counters["peak_x_file"] = static_cast<double>(peak) / static_cast<double>(file_bytes);
}

void read_table(benchmark::State& state, ColumnSet columns) {
    const std::string& path = grf_file(static_cast<std::size_t>(state.range(0)));
    const std::size_t file_bytes = std::filesystem::file_size(path);
    std::size_t rows = 0, peak = 0;
    for (auto _ : state) {
        // The heap already in use is noted before the peak is reset, and subtracting it leaves
        // what this read added. The largest value over the iterations is kept.
        const std::size_t before = HeapCounter::current();
        HeapCounter::reset_peak();
        const ConvergenceTable table = read_convergence_table(path, columns);
        rows = table.row_count();
        peak = std::max(peak, HeapCounter::peak() - before);
        // Without a visible use of the numbers, the optimizer could drop work whose result nobody
        // reads.
        benchmark::DoNotOptimize(table.numbers(Column::value).data());
    }
    report(state, file_bytes, rows, peak);
}

void BM_read_table_force_columns(benchmark::State& state) {
    read_table(state, force_graph_columns);
}
void BM_read_table_step_columns(benchmark::State& state) {
    read_table(state, step_graph_columns);
}

/// Parsing alone, from bytes already in memory (the copy into the table is not timed).
void BM_parse_table_in_memory(benchmark::State& state) {
    const std::string bytes = make_grf(static_cast<std::size_t>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        // The text is handed over with std::move below, so every iteration needs its own copy,
        // made while the clock is stopped.
        state.PauseTiming();
        std::string copy = bytes;
        state.ResumeTiming();
        const ConvergenceTable table =
            parse_convergence_table(std::move(copy), "bench.grf", force_graph_columns);
        rows = table.row_count();
        benchmark::DoNotOptimize(table.numbers(Column::value).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_read_table_force_columns)->Apply(rows_per_entity_sizes);
BENCHMARK(BM_read_table_step_columns)->Apply(rows_per_entity_sizes);
BENCHMARK(BM_parse_table_in_memory)->Apply(rows_per_entity_sizes);

} // namespace
} // namespace convdiag::bench

BENCHMARK_MAIN();
