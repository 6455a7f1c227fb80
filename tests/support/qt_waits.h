#pragma once

// Waits for the Qt suites that must show something does not happen. A wait of so many
// milliseconds proves nothing on a loaded machine, where a timer or a worker may come
// late; these wait for an event that must come after the one that must not happen.

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

namespace convdiag::test {

/// Serves events until a timer started now for `ms` has fired. Qt fires timers in the
/// order they fall due, so every timer started before with an interval shorter by more
/// than its 5 % slack has fired by then, however late the loop runs. False when even
/// that timer did not fire within a minute.
inline bool serve_events_for_timers_of(int ms) {
    bool fired = false;
    QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(),
                       [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, ms + 60000);
}

/// Serves events until the global thread pool, where the windows read their files, is
/// idle and what its workers handed over has been delivered: a worker's result reaches
/// its watcher as an event posted before the worker ended, so an event posted after it
/// is delivered later. A delivery may start another worker; that one is waited for too.
/// False after a minute on one worker or a hundred rounds.
inline bool workers_settled() {
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int round = 0; round < 100; ++round) {
        if (!pool->waitForDone(60000))
            return false;
        bool delivered = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&delivered] { return delivered; }, 60000))
            return false;
        if (pool->activeThreadCount() == 0)
            return true;
    }
    return false;
}

} // namespace convdiag::test
