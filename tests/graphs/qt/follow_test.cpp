#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/follow.h"
#include "graphs/qt/window/graph_window.h"
#include "tests/graphs/qt/follow_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_waits.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <qcustomplot.h>

using namespace convdiag;
using test::grf_header;
using test::points_drawn;
using test::rows_in_status;
using test::steps;
using test::write;

namespace {

// Hidden boxes don't count, since a closed message box may still exist as a top-level widget.
bool message_box_open() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

class FollowTest : public test::FollowSuite {
    Q_OBJECT

  private slots:
    void appended_rows_are_drawn_and_the_zoom_is_kept() {
        FigureWindow* window = open_following(GraphKind::step);
        QTRY_COMPARE(rows_in_status(window), 4);
        const FigureView zoomed{1.5, 2.5, 0.001, 0.003};
        window->show_view(zoomed);

        // A refinement begins: the parts, legend and labels follow the rows.
        write(path_, steps(5, 6) + steps(7, 8, [](int s) { return 60.0 - s; }), QIODevice::Append);
        QTRY_COMPARE(rows_in_status(window), 8);
        QCOMPARE(points_drawn(window), 8);
        QCOMPARE(window->view(), zoomed);
        QCOMPARE(window->legend_texts(),
                 QStringList({"Initial increments", "Refinement of the last increment",
                              "'Black numbers' = Node (top) & Load factor (bottom)"}));
        QCOMPARE(window->verdict(),
                 QString("Initial increments up to 60 % of the load (6 increments, 6 iterations); "
                         "refinement of the last increment: 2 steps between 52 % and 53 %, last "
                         "at node 108; stiffness left at 50 %: 100 % of the first increments' "
                         "(node changed)."));

        // Back to home: home now holds every point.
        window->go_home();
        QCOMPARE(window->view(), home_view(read_graph_figure(
                                     {path_.toStdString(), GraphKind::step, "u", "1", ""})));
    }

    void a_window_at_home_rescales_to_new_rows_data() {
        // The graph kind travels as an int and is cast back in the case, so the enum needn't be
        // known to Qt's meta-type system.
        QTest::addColumn<int>("graph");
        QTest::addRow("Graph #A") << int(GraphKind::force);
        QTest::addRow("Graph #B") << int(GraphKind::step);
    }
    void a_window_at_home_rescales_to_new_rows() {
        QFETCH(int, graph);
        FigureWindow* window = open_following(GraphKind(graph));
        QTRY_COMPARE(rows_in_status(window), 4);
        const FigureView before = window->view();
        write(path_, steps(5, 20), QIODevice::Append);
        QTRY_COMPARE(rows_in_status(window), 20);
        const std::string path = path_.toStdString();
        const FigureDescription now =
            GraphKind(graph) == GraphKind::force
                ? read_graph_figure({path, GraphKind::force, "u", "1", ""})
                : read_graph_figure({path, GraphKind::step, "u", "1", ""});
        QCOMPARE(window->view(), home_view(now));
        // Guards against a comparison that would hold without any rescaling: steps 5 to 20 must
        // really have widened the x range.
        QVERIFY(window->view().x_upper > before.x_upper);
    }

    void a_failure_shows_in_the_status_and_following_goes_on_data() {
        QTest::addColumn<QByteArray>("trouble");
        QTest::addColumn<QString>("said");
        QTest::addRow("file deleted") << QByteArray() << "the file does not exist";
        QTest::addRow("garbage appended") << QByteArray("4000001;9;5;5;1;u;fifty;0.1;1\r\n")
                                          << "line 10, column \"PERCENT_FORCE\"";
        // Grown past the size a table is drawn up to (sparse: nothing written): said as
        // opening it says it, not followed on without a word.
        QTest::addRow("grown past the limit")
            << QByteArray("past the limit") << "is too large to draw: 134217729 bytes";
    }
    void a_failure_shows_in_the_status_and_following_goes_on() {
        QFETCH(QByteArray, trouble);
        QFETCH(QString, said);
        FigureWindow* window = open_following(GraphKind::force);
        QTRY_COMPARE(rows_in_status(window), 4);
        if (trouble.isEmpty())
            QVERIFY(QFile::remove(path_));
        else if (trouble == "past the limit")
            QVERIFY(QFile::resize(path_, qint64{128} * 1024 * 1024 + 1));
        else
            write(path_, trouble, QIODevice::Append);
        QTRY_VERIFY2(window->status().contains(said), qPrintable(window->status()));
        QVERIFY(window->status().contains(QRegularExpression(
            "^4 rows · read \\d\\d:\\d\\d:\\d\\d · read at \\d\\d:\\d\\d:\\d\\d failed: ")));
        QCOMPARE(points_drawn(window), 4);
        QVERIFY(!message_box_open());

        // The file as SCIA Engineer writes it again.
        write(path_, test::grf_header + steps(1, 7), QIODevice::WriteOnly | QIODevice::Truncate);
        QTRY_COMPARE(rows_in_status(window), 7);
        QVERIFY2(!window->status().contains("failed"), qPrintable(window->status()));
        QCOMPARE(points_drawn(window), 7);
    }

    void toggling_off_stops_updates() {
        FigureWindow* window = open_following(GraphKind::force);
        auto* follower = window->findChild<FigureFollower*>();
        QTRY_COMPARE(rows_in_status(window), 4);
        QCOMPARE(follower->watched_paths(), QStringList{path_});

        window->follow_action()->trigger();
        QVERIFY(follower->watched_paths().isEmpty());
        write(path_, steps(5, 9), QIODevice::Append);
        // Were the file still looked at, three polls would have fallen due and their reads
        // landed by the end of this, however late the machine runs them.
        QVERIFY(test::serve_events_for_timers_of(poll_interval_ms * 3));
        QVERIFY(test::workers_settled());
        QCOMPARE(rows_in_status(window), 4);
        QCOMPARE(points_drawn(window), 4);

        // On again: what was written meanwhile is read at once.
        window->follow_action()->trigger();
        QTRY_COMPARE(rows_in_status(window), 9);
    }

    void closing_the_window_stops_its_watching() {
        FigureWindow* window = open_following(GraphKind::step);
        QTRY_COMPARE(rows_in_status(window), 4);
        QPointer<FigureFollower> follower = window->findChild<FigureFollower*>();
        QPointer<QFileSystemWatcher> watcher = follower->findChild<QFileSystemWatcher*>();
        QVERIFY(watcher && !watcher->files().isEmpty());
        write(path_, steps(5, 6), QIODevice::Append);
        window->close(); // deletes itself, perhaps while a read is in flight
        QTRY_VERIFY(!follower);
        QVERIFY(!watcher);
        write(path_, steps(7, 8), QIODevice::Append);
        // Nothing may touch the window gone: the polls it would have made fall due, and a
        // read it left in flight ends, before the case does.
        QVERIFY(test::serve_events_for_timers_of(poll_interval_ms * 2));
        QVERIFY(test::workers_settled());
    }

    void a_window_opened_from_its_file_draws_as_its_figure_drawn_here() {
        // A window opened from its file has its labels laid out on the thread that read it;
        // they must come out as those a plot lays out itself, each line where it was.
        write(path_, grf_header + steps(1, 40) + steps(41, 48, [](int s) { return 90.0 - s; }),
              QIODevice::WriteOnly | QIODevice::Truncate);
        for (const GraphKind graph : {GraphKind::force, GraphKind::step}) {
            const GraphRequest request{path_.toStdString(), graph, "u", "1", ""};
            // The unique pointers delete both windows at the end of each pass, before cleanup()
            // looks for leftovers.
            std::unique_ptr<FigureWindow> opened(open_graph_window(request, platform_));
            std::unique_ptr<FigureWindow> here(show_figure(read_graph_figure(request), platform_));
            QVERIFY(opened && here);
            QCOMPARE(opened->labels().texts(), here->labels().texts());
            // Drawn, not merely queued: a plot not yet drawn shows white, whatever it holds.
            for (FigureWindow* window : {opened.get(), here.get()})
                window->plot()->replot(QCustomPlot::rpImmediateRefresh);
            // Labels may still be composing after the replot, and grabbing too soon would compare
            // unfinished images.
            QTRY_VERIFY(!opened->labels().composing() && !here->labels().composing());
            const QImage drawn = opened->plot()->grab().toImage();
            // Two blank plots would also compare equal, so enough dark pixels must be found first.
            int dark = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    dark += qGray(drawn.pixel(x, y)) < 128 ? 1 : 0;
            QVERIFY(dark > 1000); // the frame, the texts, the labels
            QCOMPARE(drawn, here->plot()->grab().toImage());
        }
    }

    void status_text_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("expected");
        QTest::addRow("one row") << 1 << QString() << "1 row · read 14:07:31";
        QTest::addRow("rows") << 412 << QString() << "412 rows · read 14:07:31";
        QTest::addRow("failed") << 412 << "a.GRF: the file does not exist"
                                << "412 rows · read 14:07:31 · read at 14:08:02 failed: a.GRF: "
                                   "the file does not exist";
    }
    void status_text() {
        QFETCH(int, rows);
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        // The failure time is passed in every row, but a null failure text must keep it out of the
        // result.
        QCOMPARE(follow_status_text(std::size_t(rows), QTime(14, 7, 31), failure, QTime(14, 8, 2)),
                 expected);
    }

  private:
    // Returns before the first read is known to be done, so callers wait on the status. The window
    // belongs to no one here: cleanup() deletes it unless the case closes it.
    FigureWindow* open_following(GraphKind graph) {
        FigureWindow* window =
            open_graph_window({path_.toStdString(), graph, "u", "1", ""}, platform_);
        window->follow_action()->trigger();
        return window;
    }

    FakePlatform platform_;
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(FollowTest)
#include "follow_test.moc"
