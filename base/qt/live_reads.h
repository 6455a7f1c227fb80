#pragma once

#include <QObject>

#include <functional>

class QTimer;
template <class T> class QFutureWatcher;

namespace convdiag {

/// How often a live view (a followed figure, a followed comparison, the project overview)
/// looks at its files while it follows them.
inline constexpr int poll_interval_ms = 500;

/// The one road of a live view's reads: a poll every poll_interval_ms while polling is on,
/// one read at a time on a worker thread (start_on_worker), its result handed over on the
/// UI thread, and the changes seen while a read is in flight coalesced into one read after
/// it. The view says what a read is: `make_read` is called on the UI thread when a read
/// starts and returns the work for the worker, which returns the hand-over that then runs
/// on the UI thread. The work must hold its own shares of what it reads: the view may be
/// gone before it ends, and its hand-over is then dropped.
class LiveReads : public QObject {
    Q_OBJECT

  public:
    /// Runs on the UI thread once its read is done, with the read's result.
    using HandOver = std::function<void()>;
    /// Runs on a worker thread.
    using Read = std::function<HandOver()>;

    LiveReads(std::function<Read()> make_read, QObject* parent);
    ~LiveReads() override;

    /// Starts or stops the poll; polled() comes at every tick.
    void set_polling(bool on);
    bool polling() const;

    /// A change was seen: a read is due. While one is in flight, one more read follows it,
    /// however many changes came meanwhile; otherwise the change handler decides when
    /// (by default, read_now at once).
    void changed();

    /// Sets what a change does while no read is in flight; it calls read_now when the read
    /// may start (a view that holds reads back, as a followed figure does after a drawing).
    void set_change_handler(std::function<void()> handler);

    /// Starts a read now. Only while none is in flight.
    void read_now();

    /// Forgets a change seen during the read in flight (following was turned off).
    void drop_pending() { pending_ = false; }

    /// True from the start of a read until its hand-over has run: the worker may have
    /// finished while the signal that hands its result over still waits in the event
    /// queue, and a read started meanwhile would replace it, losing what it took in.
    bool in_flight() const { return in_flight_; }

  signals:
    /// The poll's tick; the view looks at its files and calls changed() when they moved.
    void polled();
    /// A read's hand-over has run.
    void handed_over();

  private:
    void done();

    std::function<Read()> make_read_;
    std::function<void()> change_handler_;
    QTimer* poll_timer_ = nullptr;
    QFutureWatcher<HandOver>* watcher_ = nullptr;
    bool in_flight_ = false;
    bool pending_ = false;
};

} // namespace convdiag
