// The data cursor: building the index of a figure's points on the reading worker, and
// finding the point under the mouse at each move, at 1,000 to 1,000,000 points.
//
// A mouse move must be answered within 5 ms at 1,000,000 points. The friendly case is
// Graph #B at its home view, where the points spread along the steps; the hard ones pile the
// points up under the mouse: Graph #A at its home view, whose million iterations stand on the
// 1,000 pixel columns of 100 % of the load, and a crowd of a million rows at one force, all
// within a pixel or two of the mouse.
#include "bench/grf_generator.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/graph_request.h"
#include "graphs/core/point_index.h"
#include "graphs/core/series.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace convdiag::bench {
namespace {

/// The figure's axes at its home view, 1000 by 600 pixels at the figure's 100 dpi, with the
/// axes where the window has them (about 80 to 970 and 60 to 540).
struct View {
    AxisScale x, y;
};

View home_of(const PointIndex& index) {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (std::size_t i = 0; i < index.size(); ++i) {
        x0 = std::min(x0, index.x(i));
        x1 = std::max(x1, index.x(i));
        y0 = std::min(y0, index.y(i));
        y1 = std::max(y1, index.y(i));
    }
    const double xm = (x1 - x0) * 0.05 + 1e-300, ym = (y1 - y0) * 0.05 + 1e-300;
    return {{x0 - xm, 80, 890 / (x1 - x0 + 2 * xm)}, {y0 - ym, 540, -480 / (y1 - y0 + 2 * ym)}};
}

struct Figure {
    ConvergenceTable table;
    std::shared_ptr<const PointIndex> index;
};

Figure figure_of(std::string bytes, GraphKind graph) {
    Figure f{parse_convergence_table(std::move(bytes), "bench.grf", graph_columns(graph)), {}};
    const bool force = graph == GraphKind::force;
    f.index = std::make_shared<const PointIndex>(std::vector<std::shared_ptr<const PointRows>>{
        std::make_shared<const PointRows>(f.table, select_series(f.table, "u"),
                                          force ? Column::percent_force : Column::step, force)});
    return f;
}

/// A million rows of one force, their values within two pixels of each other at the home
/// view of a figure that also holds a point far away: all of them under the mouse at once.
std::string crowd(std::size_t rows) {
    std::string text = "ID;ITER;STEP;PAR;PERCENT_FORCE;VALUE;NODE\n1;1;1;u;0;0;1\n";
    text.reserve(rows * 40);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> near(0.5, 0.5 + 2.0 / 480);
    char line[96];
    for (std::size_t i = 0; i < rows; ++i) {
        std::snprintf(line, sizeof line, "%zu;%zu;%zu;u;50;%.9f;1\n", i + 2, i % 9 + 1, i + 2,
                      near(random));
        text += line;
    }
    return text;
}

/// Mouse positions: at points of the figure, a pixel or two off, and anywhere in the axes.
std::vector<std::pair<double, double>> mouse_positions(const PointIndex& index, const View& v) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> off(-2, 2), x(80, 970), y(60, 540);
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < 1024; ++i) {
        if (i % 4 == 0) {
            at.emplace_back(x(random), y(random));
            continue;
        }
        const std::size_t p = random() % index.size();
        at.emplace_back(v.x.pixel(index.x(p)) + off(random), v.y.pixel(index.y(p)) + off(random));
    }
    return at;
}

void mouse_move(benchmark::State& state, const Figure& figure) {
    const View view = home_of(*figure.index);
    const auto at = mouse_positions(*figure.index, view);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto [px, py] = at[i++ % at.size()];
        const std::optional<PointHit> hit = figure.index->nearest(view.x, view.y, px, py, 6);
        found += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["points"] = static_cast<double>(figure.index->size());
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(1, i));
}

void BM_mouse_move_graph_b(benchmark::State& state) {
    static std::map<std::int64_t, Figure> figures;
    auto& f =
        figures.try_emplace(state.range(0), figure_of(make_grf(state.range(0)), GraphKind::step))
            .first->second;
    mouse_move(state, f);
}

void BM_mouse_move_graph_a(benchmark::State& state) {
    static std::map<std::int64_t, Figure> figures;
    auto& f =
        figures.try_emplace(state.range(0), figure_of(make_grf(state.range(0)), GraphKind::force))
            .first->second;
    mouse_move(state, f);
}

void BM_mouse_move_crowd(benchmark::State& state) {
    static std::map<std::int64_t, Figure> figures;
    auto& f =
        figures.try_emplace(state.range(0), figure_of(crowd(state.range(0)), GraphKind::force))
            .first->second;
    mouse_move(state, f);
}

/// Copying the rows out of the table and building the tree, on the reading worker.
void BM_build(benchmark::State& state, GraphKind graph) {
    const ConvergenceTable table = parse_convergence_table(
        make_grf(static_cast<std::size_t>(state.range(0))), "bench.grf", graph_columns(graph));
    const ConvergenceSeries series = select_series(table, "u");
    const bool force = graph == GraphKind::force;
    for (auto _ : state) {
        auto rows = std::make_shared<const PointRows>(
            table, series, force ? Column::percent_force : Column::step, force);
        PointIndex index({std::move(rows)});
        benchmark::DoNotOptimize(index.size());
    }
    state.counters["points"] = static_cast<double>(series.rows.size());
}

/// Of which the copy of the rows alone.
void BM_copy_rows(benchmark::State& state, GraphKind graph) {
    const ConvergenceTable table = parse_convergence_table(
        make_grf(static_cast<std::size_t>(state.range(0))), "bench.grf", graph_columns(graph));
    const ConvergenceSeries series = select_series(table, "u");
    const bool force = graph == GraphKind::force;
    for (auto _ : state) {
        PointRows rows(table, series, force ? Column::percent_force : Column::step, force);
        benchmark::DoNotOptimize(rows.size());
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_mouse_move_graph_b)->Apply(sizes);
BENCHMARK(BM_mouse_move_graph_a)->Apply(sizes);
BENCHMARK(BM_mouse_move_crowd)->Apply(sizes);
BENCHMARK_CAPTURE(BM_build, graph_a, GraphKind::force)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_build, graph_b, GraphKind::step)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_copy_rows, graph_a, GraphKind::force)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace convdiag::bench

BENCHMARK_MAIN();
