// Opening a figure window on a large GRF file while the event loop must keep answering:
// a timer ticks every 10 ms, and the largest gap between its ticks is how long the user
// waited for an answer at worst. The table is read and described on a worker thread
// (open_graph_window); the window is built and first drawn on the UI thread.
#include "base/qt/off_ui_thread.h"
#include "bench/grf_generator.h"
#include "bench/qt_bench.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/graph_window.h"

#include <benchmark/benchmark.h>

#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace convdiag {
namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

/// The CPU time of the whole process (the UI thread and the workers), in seconds.
double process_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

/// A timer ticking every 10 ms that keeps the largest gap between two of its ticks, from
/// its start to the moment it is read, as a user's click or a repaint would wait.
class GapMeter {
  public:
    GapMeter() {
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            largest_ms_ = std::max(largest_ms_, ms_between(last_, now));
            last_ = now;
        });
        last_ = Clock::now();
        timer_.start();
    }

    /// The largest gap so far, counting the one still open.
    double largest_ms() const { return std::max(largest_ms_, ms_between(last_, Clock::now())); }

  private:
    QTimer timer_;
    Clock::time_point last_;
    double largest_ms_ = 0;
};

GraphRequest request(GraphKind graph, bench::Nodes nodes) {
    return {bench::grf_file(1000000, nodes), graph, "u", "1", "BEM 012"};
}

/// The whole of a button's request: from the click to the end of the window's first
/// drawing, in real and in CPU time, with the largest gap of the event loop over all of
/// it and over the reading alone.
void BM_open_window(benchmark::State& state, GraphKind graph, bench::Nodes nodes) {
    const GraphRequest r = request(graph, nodes);
    double largest_ms = 0;
    double cpu_s = 0;
    for (auto _ : state) {
        const double cpu_start = process_cpu_s();
        const Clock::time_point start = Clock::now();
        GapMeter gaps;
        FigureWindow* window = open_graph_window(r, bench::platform_for_windows());
        bool drawn = false;
        QObject::connect(window->plot(), &QCustomPlot::afterReplot, [&] { drawn = true; });
        // The labels come a little after the curves, blended on a worker.
        bench::spin_until([&] { return drawn && !window->labels().composing(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        largest_ms = std::max(largest_ms, gaps.largest_ms());
        cpu_s = std::max(cpu_s, process_cpu_s() - cpu_start);
        delete window;
        bench::spin_for(50);
    }
    state.counters["largest_gap_ms"] = largest_ms;
    state.counters["cpu_s"] = cpu_s;
}

/// The reading and description alone, as the window does them now: on a worker thread,
/// the event loop served meanwhile.
void BM_read_off_ui_thread(benchmark::State& state, GraphKind graph, bench::Nodes nodes) {
    const GraphRequest r = request(graph, nodes);
    double largest_ms = 0;
    for (auto _ : state) {
        GapMeter gaps;
        const auto described = run_off_ui_thread<GraphDescription>(
            [&r] {
                GraphReading reading(r);
                reading.read();
                return reading.describe();
            },
            "Reading");
        benchmark::DoNotOptimize(described);
        largest_ms = std::max(largest_ms, gaps.largest_ms());
    }
    state.counters["largest_gap_ms"] = largest_ms;
}

/// The same on the UI thread, as the window read before: the event loop waits for all of
/// it.
void BM_read_on_ui_thread(benchmark::State& state, GraphKind graph, bench::Nodes nodes) {
    const GraphRequest r = request(graph, nodes);
    double largest_ms = 0;
    for (auto _ : state) {
        GapMeter gaps;
        GraphReading reading(r);
        reading.read();
        benchmark::DoNotOptimize(reading.describe());
        bench::spin_for(20);
        largest_ms = std::max(largest_ms, gaps.largest_ms());
    }
    state.counters["largest_gap_ms"] = largest_ms;
}

/// What stays on the UI thread: building the window from the description and its first
/// drawing, which the event loop waits for.
void BM_build_and_first_draw(benchmark::State& state, GraphKind graph, bench::Nodes nodes) {
    GraphReading reading(request(graph, nodes));
    reading.read();
    const FigureDescription figure = reading.describe().figure;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        FigureWindow* window = show_figure(figure, bench::platform_for_windows());
        const Clock::time_point built = Clock::now();
        bool drawn = false;
        Clock::time_point drawn_at;
        QObject::connect(window->plot(), &QCustomPlot::afterReplot, [&] {
            drawn = true;
            drawn_at = Clock::now();
        });
        bench::spin_until([&] { return drawn && !window->labels().composing(); });
        state.SetIterationTime(std::chrono::duration<double>(drawn_at - start).count());
        state.counters["build_ms"] = ms_between(start, built);
        state.counters["first_draw_ms"] = ms_between(built, drawn_at);
        delete window;
        bench::spin_for(50);
    }
}

void once(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK_CAPTURE(BM_open_window, step_one_node, GraphKind::step, bench::Nodes::one)
    ->Apply(once)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_open_window, step_varied_nodes, GraphKind::step, bench::Nodes::varied)
    ->Apply(once)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_open_window, force_one_node, GraphKind::force, bench::Nodes::one)
    ->Apply(once)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_read_off_ui_thread, step_varied_nodes, GraphKind::step, bench::Nodes::varied)
    ->Apply(once)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_read_on_ui_thread, step_varied_nodes, GraphKind::step, bench::Nodes::varied)
    ->Apply(once)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_build_and_first_draw, step_one_node, GraphKind::step, bench::Nodes::one)
    ->Apply(once)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_build_and_first_draw, step_varied_nodes, GraphKind::step, bench::Nodes::varied)
    ->Apply(once)
    ->UseManualTime();

} // namespace
} // namespace convdiag
