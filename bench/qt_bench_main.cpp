// The main() of every benchmark that draws: a GUI application, off screen unless a platform
// is asked for, then Google Benchmark as BENCHMARK_MAIN() would run it.
#include "base/qt/qt_platform.h"
#include "bench/qt_bench.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace convdiag::bench {

Platform& platform_for_windows() {
    static QtPlatform platform;
    return platform;
}

} // namespace convdiag::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
