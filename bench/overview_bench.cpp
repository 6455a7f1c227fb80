// The project overview on a made-up project of 200 analyses of 10,000 rows per entity:
// opening the window and drawing every row with its picture, one look at the files when
// nothing changed, and the delay from an append to the row that shows it.
#include "bench/grf_generator.h"
#include "bench/qt_bench.h"
#include "project/core/project_watch.h"
#include "project/qt/overview_model.h"
#include "project/qt/overview_window.h"
#include "results/core/result_tree.h"
#include "tests/support/utf16_text.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace convdiag {
namespace {

namespace fs = std::filesystem;
using bench::spin_for;
using bench::spin_until;

constexpr int analyses = 200;
constexpr std::size_t rows_per_entity = 10000;

/// A TEMP tree with one project of `analyses` nonlinear analyses, each in its own folder
/// with its AN file, LOG file and a GRF file of make_grf(rows_per_entity). The GRF files
/// are hard links to one file, except the first analysis's, which is a copy that grows.
struct BenchProject {
    fs::path base;
    std::string growing;
    std::size_t steps = rows_per_entity;

    BenchProject() {
        base =
            fs::temp_directory_path() / ("convdiag_overview_bench_" + std::to_string(::getpid()));
        const fs::path project = base / "$001$064.EP_Model_1";
        fs::create_directories(project / "Info");
        std::ofstream(project / "$001$064.sm_log") << "log";
        const fs::path shared = base / "shared.GRF";
        std::ofstream(shared, std::ios::binary) << bench::make_grf(rows_per_entity);
        for (int i = 0; i < analyses; ++i) {
            const std::string id = std::to_string(1000001 + i);
            const std::string folder = "NL_" + id;
            std::ofstream(project / "Info" / ("$001$064.AN" + id), std::ios::binary)
                << test::utf16le_with_bom("x\r\n" + folder + "\r\n\r\nx\r\nBEM " + id + "\r\n");
            fs::create_directories(project / folder);
            std::ofstream(project / folder / "$001$064.LOG") << "log";
            const fs::path grf = project / folder / ("$001$064.GRF" + id);
            if (i == 0) {
                fs::copy_file(shared, grf);
                growing = grf.string();
            } else {
                fs::create_hard_link(shared, grf);
            }
        }
    }
    ~BenchProject() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    /// Appends one iteration (a u row and a fi row) to the growing file.
    void append_iteration() {
        ++steps;
        char line[300];
        const int n = std::snprintf(line, sizeof line,
                                    "1000001;%zu;%zu;1;1;u;99.5;%.8f;1187\r\n"
                                    "1000001;%zu;%zu;1;1;fi;99.5;%.8f;312\r\n",
                                    2 * steps - 1, steps, 1e-5 * double(steps), 2 * steps, steps,
                                    2e-6 * double(steps));
        std::ofstream(growing, std::ios::binary | std::ios::app).write(line, n);
    }
};

/// Nothing measured opens a box; a double-click is not part of any benchmark.
BenchProject& project() {
    static BenchProject p;
    return p;
}

/// Draws the whole table, every row with its picture, into an image: the view made as
/// tall as all its rows, so nothing is left unpainted below a scroll bar.
void paint_every_row(ProjectOverviewWindow& window) {
    QTableView* table = window.table();
    const int height = table->horizontalHeader()->height() + table->verticalHeader()->length() +
                       2 * table->frameWidth();
    table->resize(table->horizontalHeader()->length() + 2 * table->frameWidth(), height);
    QImage image(table->size(), QImage::Format_ARGB32_Premultiplied);
    table->render(&image);
    benchmark::DoNotOptimize(image.bits());
}

/// Opening: listing the project, reading all 200 GRF files, and drawing every row.
void BM_open_and_show_every_row(benchmark::State& state) {
    const std::string base = project().base.string();
    for (auto _ : state) {
        ProjectOverviewWindow window(base, "1", "u", bench::platform_for_windows());
        window.follow_toggle()->setChecked(false);
        window.show();
        paint_every_row(window);
        if (window.model()->rowCount() != analyses)
            state.SkipWithError("not every analysis was listed");
    }
    state.counters["analyses"] = analyses;
}

/// One look at every file when nothing changed: the Info listing and the directory entries
/// of each analysis's AN, GRF and LOG files.
void BM_refresh_nothing_changed(benchmark::State& state) {
    ProjectWatch watch(project().base.string(), "1", "u");
    watch.open();
    std::int64_t now = QDateTime::currentMSecsSinceEpoch() + 60'000;
    watch.refresh(now);
    for (auto _ : state) {
        const RefreshChanges changes = watch.refresh(now += 500);
        if (changes.any() || watch.last_reads() != 0)
            state.SkipWithError("a refresh with nothing changed read a file");
    }
}

/// From an append to the growing file to its row in the model showing the new row count,
/// with the window following as it does when opened.
void BM_append_to_row_shown(benchmark::State& state) {
    ProjectOverviewWindow window(project().base.string(), "1", "u", bench::platform_for_windows());
    window.show();
    OverviewModel& model = *window.model();
    int row = -1;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.row_at(r).summary.analysis.grf_path == project().growing)
            row = r;
    spin_for(1000);
    for (auto _ : state) {
        const std::size_t before = model.row_at(row).summary.rows;
        const auto start = std::chrono::steady_clock::now();
        project().append_iteration();
        spin_until([&] { return model.row_at(row).summary.rows > before; });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        spin_for(700);
    }
}

BENCHMARK(BM_open_and_show_every_row)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Over four passes: one of them also looks at the AN and LOG files.
BENCHMARK(BM_refresh_nothing_changed)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_append_to_row_shown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
} // namespace convdiag
