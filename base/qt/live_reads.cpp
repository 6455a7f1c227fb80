/*
 * Runs a live view's reads one at a time, using two flags on the UI thread. Timer ticks only emit
 * polled(); changed() or read_now() starts the work, and the watcher's finished signal brings
 * control back to done(). A request made during a read sets pending_, which done() turns into one
 * further changed().
 */
#include "base/qt/live_reads.h"

#include "base/qt/off_ui_thread.h"

#include <QFutureWatcher>
#include <QTimer>

#include <utility>

namespace convdiag {

LiveReads::LiveReads(std::function<Read()> make_read, QObject* parent)
    : QObject(parent), make_read_(std::move(make_read)) {
    poll_timer_ = new QTimer(this);
    poll_timer_->setInterval(poll_interval_ms);
    watcher_ = new QFutureWatcher<HandOver>(this);
    connect(poll_timer_, &QTimer::timeout, this, &LiveReads::polled);
    connect(watcher_, &QFutureWatcher<HandOver>::finished, this, &LiveReads::done);
}

LiveReads::~LiveReads() {
    // A read in flight holds its own shares of what it reads; its hand-over is dropped.
    watcher_->disconnect(this);
}

void LiveReads::set_polling(bool on) {
    if (on)
        poll_timer_->start();
    else
        poll_timer_->stop();
}

bool LiveReads::polling() const {
    return poll_timer_->isActive();
}

void LiveReads::set_change_handler(std::function<void()> handler) {
    change_handler_ = std::move(handler);
}

void LiveReads::changed() {
    if (in_flight_) {
        pending_ = true;
        return;
    }
    if (change_handler_)
        change_handler_();
    else
        read_now();
}

void LiveReads::read_now() {
    if (in_flight_) {
        pending_ = true;
        return;
    }
    in_flight_ = true;
    // make_read_ runs here, on the calling thread; only the work it returns goes to the worker.
    start_on_worker(*watcher_, make_read_());
}

void LiveReads::done() {
    HandOver hand_over = watcher_->future().takeResult();
    in_flight_ = false;
    if (hand_over)
        hand_over();
    emit handed_over();
    if (pending_) {
        // Cleared before the call, because changed() sets it again if the hand-over or a
        // handed_over() slot has already started another read.
        pending_ = false;
        changed();
    }
}

} // namespace convdiag
