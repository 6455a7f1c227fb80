// Drawing Graph #A and Graph #B in a 1000 by 600 figure window, offscreen: opening a
// window, drawing every layer into a new image, and the repaint after a pan.

#include "bench/qt_bench.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/curve_image.h"
#include "graphs/qt/window/figure_window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

using namespace convdiag;

namespace {

/// The drawn GRF files, removed at exit.
QTemporaryDir& files() {
    static QTemporaryDir dir;
    return dir;
}

/// Writes (once) a GRF table with `rows` rows per entity, as a long analysis leaves it:
/// increments of 1 to 8 iterations (4 on average) up to 90 % of the force, the values
/// wavering from iteration to iteration, then the refinement of the last increment
/// (60 rows going back and forth between 85 and 90 %). The node of the maximum changes
/// now and then, or, with `varied_nodes`, is drawn at random from 1 to 5,000 for every row
/// (the same draw every run): nearly every Graph #B label is then one of its own.
std::string grf_with_rows(int rows, bool varied_nodes = false) {
    static std::map<std::pair<int, bool>, std::string> written;
    if (auto found = written.find({rows, varied_nodes}); found != written.end())
        return found->second;
    const std::string path =
        files()
            .filePath(QString("rows_%1%2.grf").arg(rows).arg(varied_nodes ? "_varied" : ""))
            .toStdString();
    std::mt19937 draw(20240607);
    std::uniform_int_distribution<int> random_node(1, 5000);
    std::string text = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\n";
    text.reserve(static_cast<std::size_t>(rows) * 90);
    const int initial = rows - std::min(60, rows / 10);
    const int increments = std::max(1, initial / 4);
    int id = 0, increment = 1, iter = 0;
    for (int row = 0; row < rows; ++row) {
        double force;
        if (row < initial) {
            // About four iterations per increment, from 1 to 8.
            const int target = 1 + (increment * 7) % 8;
            if (++iter > target) {
                iter = 1;
                ++increment;
            }
            force = 90.0 * std::min(increment, increments) / increments;
        } else {
            iter = 1 + (row - initial) % 20;
            force = 85 + 2.5 * ((row - initial) / 20 % 3);
        }
        const double u = 0.004 * force / 100 * (1 + 0.02 * std::sin(row * 0.1)) + 1e-6 * iter;
        const int node = varied_nodes ? random_node(draw) : 1187 + (row / 5000) % 3;
        for (const char* par : {"u", "fi"}) {
            text += "1;" + std::to_string(++id) + ';' + std::to_string(row + 1) + ';' +
                    std::to_string(increment) + ';' + std::to_string(iter) + ';' + par + ';' +
                    std::to_string(force) + ';' + std::to_string(par[0] == 'u' ? u : u / 10) + ';' +
                    std::to_string(par[0] == 'u' ? node : 312) + '\n';
        }
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0)
        std::abort();
    return written[{rows, varied_nodes}] = path;
}

FigureDescription describe(bool step_graph, int rows, bool varied_nodes = false) {
    const std::string path = grf_with_rows(rows, varied_nodes);
    return step_graph ? read_graph_figure({path, GraphKind::step, "u", "1", "BEM 012"})
                      : read_graph_figure({path, GraphKind::force, "u", "1", "BEM 012"});
}

struct OpenWindow {
    std::unique_ptr<FigureWindow> window;
    explicit OpenWindow(const FigureDescription& figure)
        : window(new FigureWindow(figure, bench::platform_for_windows())) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
};

/// Opening: the window is built from its description, shown and drawn once.
void open_window(benchmark::State& state, bool step_graph, bool varied_nodes = false) {
    const FigureDescription figure = describe(step_graph, int(state.range(0)), varied_nodes);
    for (auto _ : state) {
        OpenWindow open(figure);
        QApplication::processEvents();
        state.PauseTiming();
        open.window.reset();
        state.ResumeTiming();
    }
    state.counters["labels"] = double(figure.labels.size());
}

/// Drawing every layer into a new 1000 by 600 image.
void draw_image(benchmark::State& state, bool step_graph, bool varied_nodes = false) {
    const FigureDescription figure = describe(step_graph, int(state.range(0)), varied_nodes);
    OpenWindow open(figure);
    for (auto _ : state)
        benchmark::DoNotOptimize(open.window->plot()->toPixmap(1000, 600));
    state.counters["labels"] = double(figure.labels.size());
}

/// The repaint after a pan by a tenth of the axes, the whole data in view: the layout,
/// the legend's place, every layer and the widget.
void repaint_after_pan(benchmark::State& state, bool step_graph, bool varied_nodes = false) {
    const FigureDescription figure = describe(step_graph, int(state.range(0)), varied_nodes);
    OpenWindow open(figure);
    QCustomPlot* plot = open.window->plot();
    double shift = 0.1 * plot->xAxis->range().size();
    for (auto _ : state) {
        plot->xAxis->moveRange(shift);
        shift = -shift;
        plot->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["labels"] = double(figure.labels.size());
}

void BM_open_graph_a(benchmark::State& state) {
    open_window(state, false);
}
void BM_open_graph_b(benchmark::State& state) {
    open_window(state, true);
}
void BM_draw_image_graph_a(benchmark::State& state) {
    draw_image(state, false);
}
void BM_draw_image_graph_b(benchmark::State& state) {
    draw_image(state, true);
}
void BM_repaint_after_pan_graph_a(benchmark::State& state) {
    repaint_after_pan(state, false);
}
void BM_repaint_after_pan_graph_b(benchmark::State& state) {
    repaint_after_pan(state, true);
}
// Graph #B of a table whose node changes from row to row: its cost must not depend on
// how varied the labels are.
void BM_open_graph_b_varied_nodes(benchmark::State& state) {
    open_window(state, true, true);
}
void BM_draw_image_graph_b_varied_nodes(benchmark::State& state) {
    draw_image(state, true, true);
}
void BM_repaint_after_pan_graph_b_varied_nodes(benchmark::State& state) {
    repaint_after_pan(state, true, true);
}

/// The curves' one drawing alone, curve_image, of one part of `points` points as dense as
/// a long run's Graph #B: a walk that wavers from point to point, with a filled circle at
/// each, over a 775 by 462 pixel axes at home (every point inside).
void BM_curve_image(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto part = std::make_shared<SeriesPart>();
    part->colour = {0, 0, 255};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> waver(-1, 1);
    double y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        y += waver(random);
        part->x.push_back(static_cast<double>(i));
        part->y.push_back(y);
    }
    const auto [low, high] = std::minmax_element(part->y.begin(), part->y.end());
    const QRectF axes(125, 72, 775, 462);
    CurveCanvas canvas;
    canvas.x = {axes.left(), axes.width() / static_cast<double>(n)};
    canvas.y = {axes.bottom() + *low * axes.height() / (*high - *low),
                -axes.height() / (*high - *low)};
    canvas.clip = axes;
    const std::vector<CurvePart> parts{part};
    for (auto _ : state)
        benchmark::DoNotOptimize(curve_image(parts, canvas));
}

BENCHMARK(BM_curve_image)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_graph_a)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_graph_b)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_image_graph_a)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_image_graph_b)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_repaint_after_pan_graph_a)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_repaint_after_pan_graph_b)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_graph_b_varied_nodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_draw_image_graph_b_varied_nodes)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_repaint_after_pan_graph_b_varied_nodes)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
