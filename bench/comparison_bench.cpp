// A comparison of 20 analyses of 100,000 rows each: opening its window (read, describe,
// build, show and draw) and exporting it to PNG, as the command line does. The CPU time is
// the process's, reading threads included.
#include "bench/grf_generator.h"
#include "bench/qt_bench.h"
#include "graphs/core/comparison.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/window/comparison_window.h"
#include "graphs/qt/window/figure_window.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace convdiag::bench {
namespace {

QTemporaryDir& files() {
    static QTemporaryDir dir;
    return dir;
}

/// The request of a comparison of `analyses` files of `rows` rows per entity, each file
/// its own copy, written once.
ComparisonRequest request_of(int analyses, int rows) {
    const std::string bytes = make_grf(static_cast<std::size_t>(rows));
    ComparisonRequest request;
    request.project_order = "1";
    for (int i = 0; i < analyses; ++i) {
        const std::string path =
            files().filePath(QString("a%1_%2.grf").arg(i).arg(rows)).toStdString();
        if (!std::ifstream(path))
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        request.files.push_back({path, "BEM " + std::to_string(i + 1), {}, {}});
    }
    return request;
}

/// Opening as the engineer sees it: every file read, the comparison described, the window
/// built and shown, and drawn once (showing it draws it; the events handled afterwards
/// paint it on the screen and must not draw it again).
void BM_open_comparison(benchmark::State& state) {
    const ComparisonRequest request = request_of(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        FigureWindow* window = open_comparison_window(request, platform_for_windows());
        QApplication::processEvents();
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
}

/// The command line's export: every file read, described, drawn and written as PNG.
void BM_export_comparison_png(benchmark::State& state) {
    const ComparisonRequest request = request_of(int(state.range(0)), int(state.range(1)));
    const QString png = files().filePath("comparison.png");
    for (auto _ : state) {
        const std::vector<ComparisonCurve> curves = read_comparison(request);
        FigurePlot plot(describe_comparison(curves, request.entity, request.project_order), nullptr,
                        {}, DrawnFor::file);
        write_figure(plot, png, FigureFormat::png, 100);
    }
}

BENCHMARK(BM_open_comparison)
    ->Args({20, 100000})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_comparison_png)
    ->Args({20, 100000})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace convdiag::bench
