// Large and slow inputs: an Info folder with 10,000 AN files, listed by the analysis scan
// and by the whole handler that fills the drop-down; and a GRF file of any size (64 MB by
// default, CONVDIAG_BENCH_GRF_MB=1024 for the 1 GB case, which writes a 1 GB temporary
// file) read and described as both graph buttons do, in core and then with the figure
// window drawn.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/reliability_bench
//   CONVDIAG_BENCH_GRF_MB=1024 build/release/bench/reliability_bench --benchmark_filter=Grf

#include "app/analysis_list.h"
#include "app/graph_handlers.h"
#include "app/main_window.h"
#include "base/core/error.h"
#include "base/core/fs_text.h"
#include "base/qt/platform.h"
#include "bench/grf_generator.h"
#include "bench/heap_counter.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/window/figure_window.h"
#include "results/core/analysis_scan.h"
#include "tests/support/utf16_text.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace convdiag::bench {
namespace {

constexpr int an_files = 10'000;

/// A base TEMP folder whose project's Info folder holds 10,000 AN files of the stability
/// type and 1,000 of another type, made once and removed at exit.
class InfoTree {
  public:
    static const InfoTree& get() {
        static const InfoTree tree;
        return tree;
    }
    std::string base() const { return from_fs_path(root_); }

  private:
    InfoTree() {
        root_ = std::filesystem::temp_directory_path() /
                ("convdiag_bench_info_" + std::to_string(::getpid()));
        const std::filesystem::path info = root_ / "$001$064.EP_Model_1" / "Info";
        std::filesystem::create_directories(info);
        char name[32];
        for (int i = 1; i <= an_files + 1000; ++i) {
            const bool stability = i <= an_files;
            std::snprintf(name, sizeof name, "$001$064.AN%c%06d", stability ? '4' : '1', i);
            char lines[96];
            std::snprintf(lines, sizeof lines,
                          "EP_Analysis\r\nSTAB_IS_%05d\r\n4%06d\r\nBEM %03d\r\n", i, i, i % 1000);
            std::ofstream(info / name, std::ios::binary) << test::utf16le_with_bom(lines);
        }
    }
    ~InfoTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path root_;
};

/// A platform that keeps the first box it is asked to show, so a failure ends the run
/// with its text instead of waiting for a click.
class QuietPlatform final : public Platform {
  public:
    std::optional<QString> first_box;
    void show_information(const QString&, const QString& text) override { keep(text); }
    void show_warning(const QString&, const QString& text) override { keep(text); }
    void show_error(const QString&, const QString& text) override { keep(text); }
    bool ask_yes_no(const QString&, const QString& text) override {
        keep(text);
        return false;
    }
    std::optional<QString> pick_directory(const QString&) override { return std::nullopt; }
    std::optional<SavePick> pick_save_file(const QString&, const QString&,
                                           const QString&) override {
        return std::nullopt;
    }
    RegistryRead read_registry(const std::string&, const std::string&) override { return {}; }
    void copy_image(const QImage&) override {}
    void copy_text(const QString&) override {}
    std::optional<std::string> open_file(const std::string&) override { return std::nullopt; }

  private:
    void keep(const QString& text) {
        if (!first_box)
            first_box = text;
    }
};

AnalysisScanInputs scan_inputs() {
    return {"26.0", "1", InfoTree::get().base(), "Nonlinear stability - initial state"};
}

/// The analysis scan in core, its trace discarded.
void BM_ScanInfoFolder10000(benchmark::State& state) {
    const AnalysisScanInputs inputs = scan_inputs();
    std::size_t listed = 0;
    for (auto _ : state) {
        const AnalysisScan scan = scan_analyses(inputs, [](const std::string&) {});
        if (scan.error || !scan.values)
            state.SkipWithError(scan.error ? scan.error->c_str() : "no values");
        listed = scan.values ? scan.values->size() : 0;
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ScanInfoFolder10000)->Unit(benchmark::kMillisecond);

/// The whole "Load the Dropdown menu" handler: the scan, its 20,000 trace lines written
/// and flushed line by line (to /dev/null here), and the drop-down filled.
void BM_PopulateDropdown10000(benchmark::State& state) {
    QuietPlatform platform;
    MainWindow window(platform);
    window.base_TEMP_entry->setText(QString::fromStdString(InfoTree::get().base()));
    std::ofstream null_out("/dev/null");
    std::streambuf* const old = std::cout.rdbuf(null_out.rdbuf());
    for (auto _ : state)
        populate_dropdown(window);
    std::cout.rdbuf(old);
    if (platform.first_box)
        state.SkipWithError(platform.first_box->toStdString().c_str());
    state.counters["listed"] = window.dropdown_menu->count();
}
BENCHMARK(BM_PopulateDropdown10000)->Unit(benchmark::kMillisecond);

std::size_t grf_megabytes() {
    const char* mb = std::getenv("CONVDIAG_BENCH_GRF_MB");
    return mb ? std::strtoull(mb, nullptr, 10) : 64;
}

/// A GRF file of about the asked size: make_grf writes about 111 bytes per row pair.
const std::string& large_grf() {
    return grf_file(grf_megabytes() * 1'000'000 / 111);
}

/// One graph request in core on the large file: read, select, describe. Reports the peak
/// heap against the file size, so a limit for the figure window can be chosen from it.
template <bool Force> void BM_LargeGrf(benchmark::State& state) {
    const std::string& path = large_grf();
    const auto file_bytes = static_cast<double>(std::filesystem::file_size(path));
    std::size_t peak = 0, points = 0, labels = 0;
    for (auto _ : state) {
        HeapCounter::reset_peak();
        const std::size_t before = HeapCounter::current();
        try {
            const FigureDescription figure =
                Force ? read_graph_figure({path, GraphKind::force, "u", "1", "BEM 012"})
                      : read_graph_figure({path, GraphKind::step, "u", "1", "BEM 012"});
            points = 0;
            for (const SeriesPart& part : figure.parts)
                points += part.x.size();
            labels = figure.labels.size();
        } catch (const Error& e) {
            state.SkipWithError(e.what());
        }
        peak = std::max(peak, HeapCounter::peak() - before);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(static_cast<double>(state.iterations()) * file_bytes));
    state.counters["file_MB"] = file_bytes / 1e6;
    state.counters["points"] = static_cast<double>(points);
    state.counters["labels"] = static_cast<double>(labels);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_LargeGrf<true>)
    ->Name("BM_LargeGrf/force")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LargeGrf<false>)
    ->Name("BM_LargeGrf/step")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

/// The whole graph button on the large file: the request, the figure window and its first
/// drawing (grabbed into an image, as the screen would show it).
template <bool Force> void BM_LargeGrfWindow(benchmark::State& state) {
    const std::string& path = large_grf();
    QuietPlatform platform;
    MainWindow window(platform);
    window.current_scia_name = "BEM 012";
    std::size_t peak = 0;
    for (auto _ : state) {
        HeapCounter::reset_peak();
        const std::size_t before = HeapCounter::current();
        FigureWindow* figure = Force ? generate_graph_force(window, QString::fromStdString(path))
                                     : generate_graph_step(window, QString::fromStdString(path));
        if (!figure) {
            state.SkipWithError(platform.first_box ? platform.first_box->toStdString().c_str()
                                                   : "no window");
            break;
        }
        benchmark::DoNotOptimize(figure->grab());
        peak = std::max(peak, HeapCounter::peak() - before);
        delete figure;
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_LargeGrfWindow<true>)
    ->Name("BM_LargeGrfWindow/force")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LargeGrfWindow<false>)
    ->Name("BM_LargeGrfWindow/step")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace convdiag::bench
