#include "app/graph_handlers.h"
#include "app/main_window.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/follow.h"
#include "tests/graphs/qt/follow_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_waits.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

using namespace convdiag;
using test::points_drawn;
using test::rows_in_status;
using test::steps;
using test::write;

// A graph request from the main window opens a window that can follow its file: what the
// request fixes (project, analysis) stays, whatever the main window shows later.
class GraphFollowTest : public test::FollowSuite {
    Q_OBJECT

  private slots:
    void a_request_opens_with_following_off_and_says_what_it_read() {
        FakePlatform platform;
        MainWindow main(platform);
        main.project_number_entry->setText("2");
        main.current_scia_name = "BEM 012";
        FigureWindow* window = generate_graph_step(main, path_);
        QVERIFY(window);
        QVERIFY(!window->follow_action()->isChecked());
        QCOMPARE(window->follow_action()->text(), QString("Follow file"));
        QVERIFY2(
            window->status().contains(QRegularExpression("^4 rows · read \\d\\d:\\d\\d:\\d\\d$")),
            qPrintable(window->status()));
        QCOMPARE(window->verdict(),
                 QString("Initial increments only, up to 40 % of the load (4 increments, 4 "
                         "iterations); last at node 104; stiffness left at 30 %: 100 % of the "
                         "first increments' (node changed)."));

        // Not following: the window keeps showing the file as it was at the request.
        write(path_, steps(5, 6), QIODevice::Append);
        // Were the file looked at, two polls would have fallen due and their reads landed
        // by the end of this, however late the machine runs them.
        QVERIFY(test::serve_events_for_timers_of(poll_interval_ms * 2));
        QVERIFY(test::workers_settled());
        QCOMPARE(rows_in_status(window), 4);
        QCOMPARE(points_drawn(window), 4);

        // The title keeps the request's project and analysis, whatever the window shows now.
        main.project_number_entry->setText("7");
        main.current_scia_name = "other";
        window->follow_action()->trigger();
        QTRY_COMPARE(rows_in_status(window), 6);
        QCOMPARE(window->figure_title(),
                 QString("Project 2, combination \"BEM 012\", graph of u-values vs step"));
        QVERIFY(platform.shown.empty());
    }
};

QTEST_MAIN(GraphFollowTest)
#include "graph_follow_test.moc"
