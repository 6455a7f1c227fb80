#pragma once

// What the benchmarks that draw or run an event loop share; their main() with a GUI
// application is qt_bench_main.cpp (target qt_bench_support).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace convdiag {
class Platform;
}

namespace convdiag::bench {

/// The platform the benchmarks' windows use; nothing measured opens a box or picker.
Platform& platform_for_windows();

/// Runs the event loop until `done` holds, at most ten seconds. It sleeps while no event
/// comes, waking every few milliseconds to look at `done`: a wait that spun would count as
/// CPU time of the thread measured (processEvents with a time limit never sleeps).
template <class Done> void spin_until(Done done) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(2);
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/// Runs the event loop for `ms` milliseconds: the file watchers and timers of the code
/// measured get their turn.
inline void spin_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace convdiag::bench
