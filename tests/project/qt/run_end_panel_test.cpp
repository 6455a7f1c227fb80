#include "project/qt/overview_model.h"
#include "project/qt/overview_window.h"
#include "project/qt/run_end_panel.h"
#include "tests/project/core/project_fixture.h"
#include "tests/project/qt/overview_fixture.h"
#include "tests/support/fake_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

using namespace convdiag;
using test::append;
using test::cell;
using test::row_named;
using test::Sample;

namespace {

/// Keeps what it was told, for the test to read after the window has taken it.
struct Told {
    std::vector<std::pair<QString, QString>> notices;
};

class FakeNotifier : public RunEndNotifier {
  public:
    explicit FakeNotifier(std::shared_ptr<Told> told) : told_(std::move(told)) {}
    void notify(const QString& title, const QString& message) override {
        told_->notices.emplace_back(title, message);
    }

  private:
    std::shared_ptr<Told> told_;
};

QStringList lines(const ProjectOverviewWindow& w) {
    QStringList out;
    for (int i = 0; i < w.run_ends()->events()->count(); ++i)
        out << w.run_ends()->events()->item(i)->text();
    return out;
}

/// "HH:mm:ss  " before the rest of an events line.
QRegularExpression line_of(const QString& rest) {
    return QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  " + QRegularExpression::escape(rest) + "$");
}

/// A clock the test sets: the monotonic and the wall clock apart.
class SetClock : public Clock {
  public:
    std::int64_t steady = 5'000'000;
    std::int64_t wall = QDateTime::currentMSecsSinceEpoch();
    std::int64_t steady_ms() const override { return steady; }
    std::int64_t wall_ms() const override { return wall; }
};

/// An overview of the sample tree whose notices go to `told`.
struct Watched {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w{s.tree.base(), "1", "u", platform};
    std::shared_ptr<Told> told = std::make_shared<Told>();
    Watched() { w.run_ends()->set_notifier(std::make_unique<FakeNotifier>(told)); }
};

} // namespace

class RunEndPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void full_load_then_quiet_is_told_once();
    void quiet_below_full_load_follows_the_spin_box();
    void a_vanished_file_is_told_while_following();
    void desktop_notifier_works_without_a_tray();
    void wall_clock_jumps_change_no_run();
};

void RunEndPanelTest::full_load_then_quiet_is_told_once() {
    Watched f;
    Sample& s = f.s;
    ProjectOverviewWindow& w = f.w;
    const std::shared_ptr<Told>& told = f.told;
    const int row = row_named(w, "STAB 1");
    append(s.growing, "u;100;0.03;3\n");
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row, OverviewModel::status), QString("full load"), 10000);
    // Growing, or never seen growing (the others): nothing has ended.
    QVERIFY(lines(w).isEmpty());

    // The running mark's time later, as the polls would see it; then more polls, and the
    // same time again: one line, one notice.
    const std::int64_t later = *w.model()->row_at(row).grew_ms + growing_window_ms;
    QSignalSpy ended(w.run_ends(), &RunEndPanel::run_ended);
    w.run_ends()->observe(*w.model(), later, QDateTime::currentMSecsSinceEpoch());
    QSignalSpy refreshed(&w, &ProjectOverviewWindow::refreshed);
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() >= 2, 5000);
    w.run_ends()->observe(*w.model(), later + 60'000, QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(lines(w).size(), 1);
    QVERIFY2(line_of("STAB 1 — reached full load and stopped").match(lines(w)[0]).hasMatch(),
             qPrintable(lines(w)[0]));
    QCOMPARE(told->notices.size(), 1u);
    QCOMPARE(told->notices[0].first, "Run ended: STAB 1");
    QCOMPARE(told->notices[0].second, "reached full load and stopped");

    // The list is the window's: another entity reads the rows again, the lines stay.
    w.entity_menu()->setCurrentIndex(1);
    emit w.entity_menu()->activated(1);
    QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 4, 5000);
    QCOMPARE(lines(w).size(), 1);
}

void RunEndPanelTest::quiet_below_full_load_follows_the_spin_box() {
    Watched f;
    Sample& s = f.s;
    ProjectOverviewWindow& w = f.w;
    const std::shared_ptr<Told>& told = f.told;
    QSpinBox* limit = w.run_ends()->quiet_limit();
    QCOMPARE(limit->value(), 5);
    QCOMPARE(limit->suffix(), " min");
    const int row = row_named(w, "STAB 1");
    append(s.growing, "u;62.5;0.03;3\n");
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row, OverviewModel::rows), QString("3"), 10000);
    const std::int64_t grew = *w.model()->row_at(row).grew_ms;

    // Quiet for 3 min of the 5: nothing; the limit lowered to 2 while waiting: told at once.
    w.run_ends()->observe(*w.model(), grew + 3 * 60'000, QDateTime::currentMSecsSinceEpoch());
    QVERIFY(lines(w).isEmpty());
    limit->setValue(2);
    w.run_ends()->observe(*w.model(), grew + 3 * 60'000 + 500, QDateTime::currentMSecsSinceEpoch());
    w.run_ends()->observe(*w.model(), grew + 9 * 60'000, QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(lines(w).size(), 1);
    QVERIFY2(line_of("STAB 1 — stopped at 62.5 % (converged 60 %), quiet for 3 min")
                 .match(lines(w)[0])
                 .hasMatch(),
             qPrintable(lines(w)[0]));
    QCOMPARE(told->notices.size(), 1u);
    QCOMPARE(told->notices[0].second, "stopped at 62.5 % (converged 60 %), quiet for 3 min");
}

void RunEndPanelTest::a_vanished_file_is_told_while_following() {
    Watched f;
    Sample& s = f.s;
    ProjectOverviewWindow& w = f.w;
    const std::shared_ptr<Told>& told = f.told;
    const int row = row_named(w, "STAB 1");
    append(s.growing, "u;70;0.03;3\n");
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row, OverviewModel::rows), QString("3"), 10000);
    std::filesystem::remove(to_fs_path(s.growing));
    // The polls themselves tell it, once two look-ups 2 s apart have missed it.
    QTRY_COMPARE_WITH_TIMEOUT(lines(w).size(), 1, 15000);
    QVERIFY2(line_of("STAB 1 — GRF file vanished").match(lines(w)[0]).hasMatch(),
             qPrintable(lines(w)[0]));
    QSignalSpy refreshed(&w, &ProjectOverviewWindow::refreshed);
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() >= 3, 5000);
    QCOMPARE(lines(w).size(), 1);
    QCOMPARE(told->notices.size(), 1u);
    QCOMPARE(told->notices[0].first, "Run ended: STAB 1");
}

void RunEndPanelTest::desktop_notifier_works_without_a_tray() {
    // The offscreen platform has no tray (Windows may lend it the system's): the window
    // asks for attention instead, and a notifier whose window is gone does nothing.
#ifndef _WIN32
    QVERIFY(!DesktopNotifier::tray_shows_messages());
#endif
    auto window = std::make_unique<QWidget>();
    window->show();
    DesktopNotifier notifier(window.get());
    notifier.notify("Run ended: STAB 1", "reached full load and stopped");
    window.reset();
    notifier.notify("Run ended: STAB 1", "GRF file vanished");
    DesktopNotifier without(nullptr);
    without.notify("Run ended: STAB 1", "GRF file vanished");
}

void RunEndPanelTest::wall_clock_jumps_change_no_run() {
    // A wall clock put forward an hour (a laptop waking from sleep) or back ends no run and
    // keeps none running: only the monotonic clock measures growth and quiet.
    Sample s;
    FakePlatform platform;
    SetClock clock;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform, {}, nullptr, clock);
    auto told = std::make_shared<Told>();
    w.run_ends()->set_notifier(std::make_unique<FakeNotifier>(told));
    const int row = row_named(w, "STAB 1");
    QSignalSpy refreshed(&w, &ProjectOverviewWindow::refreshed);
    // One refresh at the clock's time, then the growth.
    auto refreshes = [&](int count) {
        refreshed.clear();
        QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() >= count, 10000);
    };
    refreshes(1);
    append(s.growing, "u;62.5;0.03;3\n");
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row, OverviewModel::status), QString("running, at 62.5 %"),
                              10000);
    QVERIFY(cell(w, row, OverviewModel::written).endsWith(" · running"));

    clock.wall += 3'600'000;
    refreshes(2);
    QCOMPARE(cell(w, row, OverviewModel::status), "running, at 62.5 %");
    clock.wall -= 2 * 3'600'000;
    refreshes(2);
    QCOMPARE(cell(w, row, OverviewModel::status), "running, at 62.5 %");
    QVERIFY(lines(w).isEmpty());

    // The monotonic clock moves: quiet, then ended after the quiet limit.
    clock.steady += growing_window_ms;
    refreshes(2);
    QCOMPARE(cell(w, row, OverviewModel::status), "stopped at 62.5 %");
    QVERIFY(lines(w).isEmpty());
    clock.steady += default_quiet_limit_ms;
    refreshes(2);
    QCOMPARE(lines(w).size(), 1);
    QCOMPARE(told->notices.size(), 1u);
    QCOMPARE(told->notices[0].second, "stopped at 62.5 % (converged 60 %), quiet for 5 min");
}

QTEST_MAIN(RunEndPanelTest)
#include "run_end_panel_test.moc"
