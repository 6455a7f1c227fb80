// Following a growing GRF file: the delay from an append to the redrawn figure, and its
// parts (reading and describing on the worker thread, drawing on the UI thread).
#include "bench/grf_generator.h"
#include "bench/qt_bench.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/follow.h"
#include "graphs/qt/window/graph_window.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <qcustomplot.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace convdiag {
namespace {

using bench::spin_for;
using bench::spin_until;

/// One more iteration of the refinement a make_grf file ends with: a `u` row and a `fi`
/// row, as SCIA Engineer appends them; with Nodes::varied, the `u` row's node is drawn at
/// random from 1 to 5,000 as make_grf draws them.
std::string iteration(std::size_t step, bench::Nodes nodes = bench::Nodes::one) {
    static std::mt19937 draw(20240608);
    std::uniform_int_distribution<std::size_t> node_of_row(1, 5000);
    const std::size_t node = nodes == bench::Nodes::varied ? node_of_row(draw) : 1187;
    char line[200];
    std::string out;
    for (const char* par : {"u", "fi"}) {
        const bool u = par[0] == 'u';
        const double force = 99.0 + double(step % 10) / 10;
        const int n =
            std::snprintf(line, sizeof line, "4000001;%zu;%zu;%zu;%zu;%s;%.4g;%.8f;%zu\r\n",
                          2 * step - (u ? 1 : 0), step, step / 3 + 1, step % 3 + 1, par, force,
                          force * 1.7e-5 * (u ? 1 : 0.19), u ? node : 312 + step % 7);
        out.append(line, static_cast<std::size_t>(n));
    }
    return out;
}

/// A GRF file of the benchmarks' shape that grows by one iteration at a time.
struct GrowingFile {
    std::string path;
    std::size_t steps;
    bench::Nodes nodes;

    explicit GrowingFile(std::size_t rows_per_entity, bench::Nodes nodes = bench::Nodes::one)
        : path((std::filesystem::temp_directory_path() /
                ("convdiag_follow_bench_" + std::to_string(::getpid()) + ".GRF"))
                   .string()),
          steps(rows_per_entity), nodes(nodes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << bench::make_grf(rows_per_entity, nodes);
    }
    ~GrowingFile() { std::filesystem::remove(path); }

    void append_iteration() {
        std::ofstream(path, std::ios::binary | std::ios::app) << iteration(++steps, nodes);
    }
};

/// From an append to the file to the end of the replot that shows it, with the window
/// following as the user leaves it. Each append comes after a quiet second, as SCIA
/// Engineer's iterations of a large model do, so no read is held back by the one before.
void BM_append_to_redraw(benchmark::State& state, GraphKind graph) {
    GrowingFile file(static_cast<std::size_t>(state.range(0)));
    FigureWindow* window =
        open_graph_window({file.path, graph, "u", "1", "BEM 012"}, bench::platform_for_windows());
    auto* follower = window->findChild<FigureFollower*>();
    int replots = 0;
    QObject::connect(window->plot(), &QCustomPlot::afterReplot, [&] { ++replots; });
    bool read = false;
    QObject::connect(follower, &FigureFollower::read_finished, [&] { read = true; });
    window->follow_action()->trigger();
    spin_until([&] { return read; });

    for (auto _ : state) {
        spin_for(1000);
        read = false;
        const int replots_before = replots;
        const auto start = std::chrono::steady_clock::now();
        file.append_iteration();
        spin_until(
            [&] { return read && replots > replots_before && !window->labels().composing(); });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows_per_entity"] = static_cast<double>(file.steps);
    delete window;
}

/// The worker thread's part: reading the appended rows and describing the whole figure,
/// the verdict and the row count again.
void BM_read_and_describe(benchmark::State& state, GraphKind graph) {
    GrowingFile file(static_cast<std::size_t>(state.range(0)));
    GraphReading followed({file.path, graph, "u", "1", "BEM 012"});
    followed.read();
    for (auto _ : state) {
        state.PauseTiming();
        file.append_iteration();
        state.ResumeTiming();
        followed.read();
        benchmark::DoNotOptimize(followed.describe());
    }
    state.counters["rows_per_entity"] = static_cast<double>(file.steps);
}

/// The UI thread's part: putting the new figure in the window and drawing it.
void BM_set_figure_and_replot(benchmark::State& state, GraphKind graph) {
    GrowingFile file(static_cast<std::size_t>(state.range(0)));
    GraphReading followed({file.path, graph, "u", "1", "BEM 012"});
    followed.read();
    const FigureDescription figure = followed.describe().figure;
    FigureWindow* window = show_figure(figure, bench::platform_for_windows());
    spin_for(50);
    for (auto _ : state) {
        window->set_figure(figure);
        window->plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["rows_per_entity"] = static_cast<double>(file.steps);
    delete window;
}

/// The UI thread's part of one append as the window shows it: the figure of the file with
/// one more iteration taken in (`FigureWindow::set_figure`, as the follower hands it over)
/// and the replot that shows it, CPU time. The window is at home, as the user leaves it, so
/// the view moves to take in the new point and every layer is drawn again (the labels on a
/// worker, then drawn on this thread); or, with
/// `zoomed`, the user looks at the first half of the data and the view stays.
void BM_append_on_ui_thread(benchmark::State& state, GraphKind graph, bench::Nodes nodes,
                            bool zoomed) {
    GrowingFile file(static_cast<std::size_t>(state.range(0)), nodes);
    GraphReading followed({file.path, graph, "u", "1", "BEM 012"});
    followed.read();
    FigureWindow* window = show_figure(followed.describe().figure, bench::platform_for_windows());
    spin_for(50);
    if (zoomed) {
        FigureView view = window->view();
        view.x_upper = (view.x_lower + view.x_upper) / 2;
        window->show_view(view);
    }
    // The worker compares each figure with the one before, as a followed window's does.
    FigureLineage lineage;
    {
        const FigureDescription shown = followed.describe().figure;
        const FigureGrowth first = lineage.take(shown);
        window->set_figure(shown, &first);
    }
    window->plot()->replot(QCustomPlot::rpImmediateRefresh);
    GraphDescription grown; // let go outside the timing, as the worker thread would
    for (auto _ : state) {
        state.PauseTiming();
        file.append_iteration();
        followed.read();
        grown = followed.describe();
        const FigureGrowth growth = lineage.take(grown.figure);
        state.ResumeTiming();
        window->set_figure(grown.figure, &growth);
        window->plot()->replot(QCustomPlot::rpImmediateRefresh);
        // Many labels are blended on a worker, and drawn when it is done: the CPU time
        // counted is this thread's, the real time includes the wait.
        spin_until([&] { return !window->labels().composing(); });
    }
    state.counters["labels"] = static_cast<double>(window->labels().size());
    delete window;
}

void rows(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_append_to_redraw, force, GraphKind::force)
    ->Apply(rows)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_append_to_redraw, step, GraphKind::step)
    ->Apply(rows)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_read_and_describe, force, GraphKind::force)->Apply(rows);
BENCHMARK_CAPTURE(BM_read_and_describe, step, GraphKind::step)->Apply(rows);
BENCHMARK_CAPTURE(BM_set_figure_and_replot, force, GraphKind::force)->Apply(rows);
BENCHMARK_CAPTURE(BM_set_figure_and_replot, step, GraphKind::step)->Apply(rows);
BENCHMARK_CAPTURE(BM_append_on_ui_thread, step_one_node, GraphKind::step, bench::Nodes::one, false)
    ->Apply(rows)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_append_on_ui_thread, step_varied_nodes, GraphKind::step, bench::Nodes::varied,
                  false)
    ->Apply(rows)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_append_on_ui_thread, step_varied_nodes_zoomed, GraphKind::step,
                  bench::Nodes::varied, true)
    ->Apply(rows)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_append_on_ui_thread, force, GraphKind::force, bench::Nodes::one, false)
    ->Apply(rows)
    ->Iterations(20);

} // namespace
} // namespace convdiag
