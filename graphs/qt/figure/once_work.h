#pragma once

#include <QSemaphore>

#include <atomic>

namespace convdiag {

/// Work handed to a worker that whoever needs its result first carries out: the drawing
/// that waits for it does it itself when no worker has begun it yet (the pool busy with a
/// long read), which is sooner than waiting for one, and a worker that comes to it later
/// finds it done. Its owner holds it by a shared pointer, which the worker keeps too.
class OnceWork {
  public:
    /// Does `work` unless it was begun already.
    template <class Work> void run(Work&& work) {
        if (claimed_.exchange(true))
            return;
        try {
            work();
        } catch (...) {
            // Out of memory, say: the result stays empty, and the drawing goes on without.
            failed_ = true;
        }
        done_.release();
    }
    /// Does `work` here unless it was begun, and returns once it is done.
    template <class Work> void wait(Work&& work) {
        run(work);
        done_.acquire();
        done_.release();
    }
    /// Returns whether the work threw; valid once wait() returned.
    bool failed() const { return failed_; }

  private:
    std::atomic<bool> claimed_{false};
    bool failed_ = false;
    QSemaphore done_;
};

} // namespace convdiag
