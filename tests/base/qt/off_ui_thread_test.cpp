// Waiting for work on a worker thread while the UI thread serves its events: the result
// or the failure comes back to the caller, a wait entered again from an event it serves
// unwinds in order, and the user sees that something is going on.
#include "base/core/error.h"
#include "base/qt/off_ui_thread.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace convdiag {
namespace {

/// Blocks the worker until the UI thread releases it, or ten seconds pass (a wait that
/// served no events fails the case instead of hanging the suite).
struct Gate {
    std::atomic<bool> open{false};

    bool pass() const {
        QElapsedTimer clock;
        clock.start();
        while (!open && clock.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return open;
    }
};

QLabel* progress_note() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "progress_note" && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

/// Notes how long after its start the progress line first showed, as the application
/// delivers the line's show event.
class NoteShown : public QObject {
  public:
    NoteShown() {
        clock_.start();
        qApp->installEventFilter(this);
    }
    ~NoteShown() override { qApp->removeEventFilter(this); }
    /// Milliseconds from the start to the first showing; -1 while not shown.
    qint64 after_ms() const { return after_ms_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (after_ms_ < 0 && event->type() == QEvent::Show &&
            watched->objectName() == "progress_note")
            after_ms_ = clock_.elapsed();
        return false;
    }

  private:
    QElapsedTimer clock_;
    qint64 after_ms_ = -1;
};

} // namespace

class OffUiThreadTest : public QObject {
    Q_OBJECT

  private slots:
    void gives_the_result_or_rethrows_the_failure_data();
    void gives_the_result_or_rethrows_the_failure();
    void serves_events_while_the_work_runs();
    void a_wait_entered_again_unwinds_in_order();
    void shows_a_busy_cursor_then_a_progress_line();
    void a_quitting_application_ends_the_wait();
    void a_worker_result_taken_finishes_once();
};

void OffUiThreadTest::gives_the_result_or_rethrows_the_failure_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("result") << 0 << "42 rows";
    QTest::newRow("convdiag error") << 1 << "line 7: no PAR column";
    QTest::newRow("standard exception") << 2 << "bad allocation";
}

void OffUiThreadTest::gives_the_result_or_rethrows_the_failure() {
    QFETCH(int, outcome);
    QFETCH(QString, expected);
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id worker;
    QString got;
    try {
        const std::optional<std::string> result = run_off_ui_thread<std::string>(
            [&worker, outcome]() -> std::string {
                worker = std::this_thread::get_id();
                if (outcome == 1)
                    throw Error("line 7: no PAR column");
                if (outcome == 2)
                    throw std::runtime_error("bad allocation");
                return "42 rows";
            },
            "Reading");
        QVERIFY(result.has_value());
        got = QString::fromStdString(*result);
    } catch (const Error& e) {
        QCOMPARE(outcome, 1);
        got = e.what();
    } catch (const std::exception& e) {
        QCOMPARE(outcome, 2);
        got = e.what();
    }
    QCOMPARE(got, expected);
    QVERIFY(worker != ui);
}

void OffUiThreadTest::serves_events_while_the_work_runs() {
    // The work can only end once a timer of the UI thread has fired, and the timer ticks
    // every 10 ms meanwhile.
    Gate gate;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 5)
            gate.open = true;
    });
    ticker.start();
    bool passed = false;
    QVERIFY(wait_off_ui_thread([&] { passed = gate.pass(); }, "Reading"));
    QVERIFY(passed);
    QVERIFY(ticks >= 5);
}

void OffUiThreadTest::a_wait_entered_again_unwinds_in_order() {
    // A second request arrives (as a second click would) while the first is waited for;
    // the first's work ends before the second's, yet each gets its own result, and the
    // inner wait returns first.
    Gate first_gate;
    Gate second_gate;
    std::vector<std::string> returned;
    QTimer::singleShot(20, [&] {
        const std::optional<std::string> inner = run_off_ui_thread<std::string>(
            [&] {
                first_gate.open = true; // the outer work may end now, under the inner wait
                second_gate.pass();
                return std::string("second");
            },
            "Reading the second");
        returned.push_back(inner.value_or("none"));
    });
    // The inner work ends only once the outer worker has ended (its thread given back to
    // the pool), however the threads are run: the outer finish is always there first.
    std::atomic<bool> outer_returned{false};
    QTimer outer_ended;
    outer_ended.setInterval(1);
    QObject::connect(&outer_ended, &QTimer::timeout, [&] {
        if (outer_returned && QThreadPool::globalInstance()->activeThreadCount() == 1) {
            second_gate.open = true;
            outer_ended.stop();
        }
    });
    outer_ended.start();
    const std::optional<std::string> outer = run_off_ui_thread<std::string>(
        [&] {
            first_gate.pass();
            outer_returned = true;
            return std::string("first");
        },
        "Reading the first");
    returned.push_back(outer.value_or("none"));
    QCOMPARE(returned, (std::vector<std::string>{"second", "first"}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void OffUiThreadTest::shows_a_busy_cursor_then_a_progress_line() {
    // A quick wait shows no line; a long one shows it after the delay, with what is being
    // waited for, and takes it away at the end, as it does the cursor.
    QVERIFY(wait_off_ui_thread([] {}, "Reading quick.GRF"));
    QVERIFY(!progress_note());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The line's first showing is timed from before the wait begins, so that a slow
    // machine can only make it later: no earlier than the delay, however loaded. The work
    // ends once the line shows how long it has taken.
    Gate gate;
    Qt::CursorShape cursor_at_once = Qt::ArrowCursor;
    QString note_late;
    QTimer::singleShot(0, [&] {
        if (const QCursor* c = QGuiApplication::overrideCursor())
            cursor_at_once = c->shape();
    });
    QTimer watch_note;
    watch_note.setInterval(10);
    QObject::connect(&watch_note, &QTimer::timeout, [&] {
        if (QLabel* note = progress_note(); note && note->text().endsWith(" s")) {
            note_late = note->text();
            gate.open = true;
            watch_note.stop();
        }
    });
    watch_note.start();
    const NoteShown shown;
    QVERIFY(wait_off_ui_thread([&] { gate.pass(); }, "Reading big.GRF (52.3 MB)"));
    QCOMPARE(cursor_at_once, Qt::BusyCursor);
    QVERIFY2(shown.after_ms() >= progress_note_delay_ms,
             qPrintable(QString::number(shown.after_ms())));
    QVERIFY2(note_late.startsWith("Reading big.GRF (52.3 MB) · ") && note_late.endsWith(" s"),
             qPrintable(note_late));
    QVERIFY(!progress_note());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void OffUiThreadTest::a_quitting_application_ends_the_wait() {
    // The program may be closed while a file is read: the wait ends without a result and
    // the work finishes alone, into storage of its own.
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    const std::optional<std::vector<int>> result = run_off_ui_thread<std::vector<int>>(
        [gate, finished] {
            gate->pass();
            *finished = true;
            return std::vector<int>(1000, 7);
        },
        "Reading");
    QVERIFY(!result);
    QVERIFY(!*finished);
    gate->open = true;
    QTRY_VERIFY(*finished);
}

void OffUiThreadTest::a_worker_result_taken_finishes_once() {
    // The watcher's owner takes each result as its worker finishes and starts the next, as
    // a followed file is read again and again. The worker lets go of what its work held
    // after that (here slowly): its share of the result's state, let go after the result
    // was taken, must not finish a second time with nothing to take.
    struct SlowToLetGo {
        ~SlowToLetGo() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    };
    QFutureWatcher<std::vector<int>> watcher;
    int finished = 0, spurious = 0, taken = 0;
    constexpr int rounds = 10;
    auto start = [&] {
        start_on_worker(
            watcher, [held = std::make_shared<SlowToLetGo>()] { return std::vector<int>(1, 1); });
    };
    QObject::connect(&watcher, &QFutureWatcher<std::vector<int>>::finished, [&] {
        ++finished;
        if (!watcher.isStarted() || watcher.isCanceled()) {
            ++spurious;
            return;
        }
        taken += static_cast<int>(watcher.future().takeResult().size());
        if (taken < rounds)
            start();
    });
    start();
    QTRY_VERIFY_WITH_TIMEOUT(taken >= rounds || spurious > 0, 10000);
    // A late finish would be posted as the last worker lets go of its state: once every
    // worker has ended and the events posted meanwhile are delivered, it has come.
    QVERIFY(test::workers_settled());
    QCOMPARE(spurious, 0);
    QCOMPARE(taken, rounds);
    QCOMPARE(finished, rounds);
}

} // namespace convdiag

QTEST_MAIN(convdiag::OffUiThreadTest)
#include "off_ui_thread_test.moc"
