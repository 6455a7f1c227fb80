#pragma once

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace convdiag {

/// How long a wait goes on before the progress line shows: a shorter one would only
/// flicker.
inline constexpr int progress_note_delay_ms = 300;

/// Runs `work` on a worker thread of the global pool while the calling (UI) thread keeps
/// serving its events in a local event loop, so windows repaint, timers tick and clicks
/// are answered meanwhile. A busy cursor shows at once; after progress_note_delay_ms a
/// small progress line (object name "progress_note") says `note` and how long it has
/// taken. Rethrows on the calling thread what `work` threw. Returns false, leaving `work`
/// to finish alone, when the wait was ended early because the application is quitting.
///
/// The wait may be entered again by an event it serves (a second click): the inner wait
/// ends first, then the outer one, each with its own result. A caller must therefore not
/// rely on its widgets still existing after the wait; see QPointer.
bool wait_off_ui_thread(std::function<void()> work, const QString& note);

/// As wait_off_ui_thread, returning what `work` gave; nothing when the wait was ended
/// early. The result lives in storage shared with the worker, so a worker left behind
/// writes into that, never into the caller's frame.
template <class Result>
std::optional<Result> run_off_ui_thread(std::function<Result()> work, const QString& note) {
    auto result = std::make_shared<std::optional<Result>>();
    if (!wait_off_ui_thread([result, work = std::move(work)] { result->emplace(work()); }, note))
        return std::nullopt;
    return std::move(*result);
}

/// Runs `work` on a worker thread of the global pool without waiting, and hands what it
/// returns to `watcher`, whose finished() comes on the watcher's thread once it is done (the
/// result is then `watcher.future().takeResult()`; with Result void, there is none). A new
/// start replaces the future watched. `work` must hold its own shares of what it reads: the
/// watcher's owner may be gone before it ends, and its result is then dropped.
///
/// The worker reports through the future's interface, not a QPromise: a QPromise let go
/// after its result was taken (which clears the future's state) finishes the future a
/// second time, and the watcher's owner then found no result to take.
template <class Result, class Work>
void start_on_worker(QFutureWatcher<Result>& watcher, Work work) {
    QFutureInterface<Result> reporting;
    watcher.setFuture(reporting.future());
    QThreadPool::globalInstance()->start([reporting, work = std::move(work)]() mutable {
        reporting.reportStarted();
        if constexpr (std::is_void_v<Result>)
            work();
        else
            reporting.reportResult(work());
        reporting.reportFinished();
    });
}

} // namespace convdiag
