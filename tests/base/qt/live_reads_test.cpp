// The one road of the live views' reads: one read at a time on a worker, its hand-over on
// the UI thread, and the changes seen during a read coalesced into one read after it.
#include "base/qt/live_reads.h"

#include <QApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace convdiag {

class LiveReadsTest : public QObject {
    Q_OBJECT

  private slots:
    void changes_during_a_read_make_one_read_after_it();
    void a_change_handler_decides_when_a_read_starts();
    void polling_ticks_until_stopped();
};

namespace {

/// Reads that each wait for the test to let them finish, counting themselves.
struct Reads {
    QSemaphore finish;
    std::atomic<int> started{0};
    int handed_over = 0;
    bool handed_over_on_ui_thread = true;
};

} // namespace

void LiveReadsTest::changes_during_a_read_make_one_read_after_it() {
    auto reads = std::make_shared<Reads>();
    QObject owner;
    LiveReads live(
        [reads] {
            return [reads] {
                ++reads->started;
                reads->finish.acquire();
                return LiveReads::HandOver([reads] {
                    ++reads->handed_over;
                    reads->handed_over_on_ui_thread &=
                        QThread::currentThread() == QApplication::instance()->thread();
                });
            };
        },
        &owner);
    QSignalSpy handed(&live, &LiveReads::handed_over);
    live.changed();
    QVERIFY(live.in_flight());
    QTRY_COMPARE(reads->started.load(), 1);
    // Three changes while it reads: one more read, after it.
    live.changed();
    live.changed();
    live.read_now();
    QCOMPARE(reads->started.load(), 1);
    reads->finish.release();
    QVERIFY(handed.wait(10000));
    QCOMPARE(reads->handed_over, 1);
    QTRY_COMPARE(reads->started.load(), 2);
    QVERIFY(live.in_flight());
    reads->finish.release();
    QVERIFY(handed.count() == 2 || handed.wait(10000));
    QCOMPARE(reads->handed_over, 2);
    QVERIFY(!live.in_flight());
    QVERIFY(reads->handed_over_on_ui_thread);
    QCOMPARE(reads->started.load(), 2);

    // A change dropped while a read is in flight (following turned off) makes none.
    live.changed();
    QTRY_COMPARE(reads->started.load(), 3);
    live.changed();
    live.drop_pending();
    reads->finish.release();
    QVERIFY(handed.wait(10000));
    QVERIFY(!live.in_flight());
    QCOMPARE(reads->started.load(), 3);
}

void LiveReadsTest::a_change_handler_decides_when_a_read_starts() {
    auto reads = std::make_shared<Reads>();
    QObject owner;
    LiveReads live(
        [reads] {
            return [reads] {
                ++reads->started;
                return LiveReads::HandOver([reads] { ++reads->handed_over; });
            };
        },
        &owner);
    int held_back = 0;
    live.set_change_handler([&] { ++held_back; });
    live.changed();
    QCOMPARE(held_back, 1);
    QVERIFY(!live.in_flight());
    live.read_now();
    QSignalSpy handed(&live, &LiveReads::handed_over);
    QVERIFY(handed.wait(10000));
    QCOMPARE(reads->handed_over, 1);
    QCOMPARE(held_back, 1);
}

void LiveReadsTest::polling_ticks_until_stopped() {
    QObject owner;
    LiveReads live([] { return [] { return LiveReads::HandOver(); }; }, &owner);
    QSignalSpy polled(&live, &LiveReads::polled);
    live.set_polling(true);
    QVERIFY(live.polling());
    QVERIFY(polled.wait(10000));
    live.set_polling(false);
    QVERIFY(!live.polling());
}

} // namespace convdiag

QTEST_MAIN(convdiag::LiveReadsTest)
#include "live_reads_test.moc"
