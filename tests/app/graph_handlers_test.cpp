/*
 * Checks what the two graph buttons and the functions behind them do: warn on an empty path, show
 * one error box for a file that cannot be read, or open a separate figure window with the expected
 * curves, labels and titles. Each test builds a MainWindow on a FakePlatform, which records
 * message boxes in `shown` instead of needing a user, and then clicks a button or calls a handler
 * directly. Figure windows are found among the application's top-level widgets, a state all tests
 * share, so cleanup() has to empty it after each row for the counts to hold.
 */
#include "app/graph_handlers.h"
#include "app/main_window.h"
#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/window/figure_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_unique_folder.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

using namespace convdiag;
using Kind = FakePlatform::Kind;

namespace {

// The path starts from the source folder set at build time, so the working directory does not
// matter. An empty name gives the data folder itself, which one of the error rows uses.
QString fixture(const char* name) {
    return QString(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/" + name;
}

// A click returns nothing to the test, so this is how it gets at the windows opened. Qt promises
// no order for them, so callers should not take the first entry for the oldest window.
QList<FigureWindow*> figure_windows() {
    QList<FigureWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* figure = qobject_cast<FigureWindow*>(w))
            found.push_back(figure);
    return found;
}

// The rows of every test that runs once per button; graph_button() turns the column's value into
// the button to click.
void graph_kinds() {
    QTest::addColumn<QString>("graph");
    QTest::addRow("Graph #A") << "force";
    QTest::addRow("Graph #B") << "step";
}

/// Writes a Graph #B file of `steps` steps (a `u` and a `fi` row each), large enough that
/// reading it takes a while.
void write_large_grf(const QString& path, int steps) {
    QByteArray bytes = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";
    for (int step = 1; step <= steps; ++step) {
        // The two rows of a step share its number and force, and the second column counts rows:
        // step 1 gives 1 and 2, step 2 gives 3 and 4. With 20000 steps the force runs from 0.0050
        // to 100.0000.
        const QByteArray s = QByteArray::number(step);
        const QByteArray force = QByteArray::number(100.0 * step / steps, 'f', 4);
        bytes += "4000001;" + QByteArray::number(2 * step - 1) + ";" + s + ";" + s + ";1;u;" +
                 force + ";" + QByteArray::number(0.001 * step) + ";" +
                 QByteArray::number(100 + step % 50) + "\r\n";
        // The nodes of the `fi` rows run from 200 to 249 and those of the `u` rows from 100 to
        // 149, so the two never share a node.
        bytes += "4000001;" + QByteArray::number(2 * step) + ";" + s + ";" + s + ";1;fi;" + force +
                 ";" + QByteArray::number(0.0002 * step) + ";" +
                 QByteArray::number(200 + step % 50) + "\r\n";
    }
    // The file is closed and its buffer flushed when this function returns, so the request made
    // afterwards finds all the rows.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QPushButton* graph_button(MainWindow& w, const QString& graph) {
    return graph == "force" ? w.graph_force_button : w.graph_step_button;
}

} // namespace

class GraphHandlersTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after each test function and each of its data rows. Figure windows have no parent, so
    // one left open would otherwise survive and be counted by the next test.
    void cleanup() { qDeleteAll(figure_windows()); }

    void an_empty_path_warns_and_opens_nothing_data() { graph_kinds(); }
    // Nothing fills the path entry here: the test relies on a new window starting with it empty.
    void an_empty_path_warns_and_opens_nothing() {
        QFETCH(QString, graph);
        FakePlatform platform;
        MainWindow w(platform);
        QTest::mouseClick(graph_button(w, graph), Qt::LeftButton);
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::warning));
        QCOMPARE(platform.shown[0].title, QString("Input Needed"));
        QCOMPARE(platform.shown[0].text,
                 QString("Please select a file before generating the graph."));
        QVERIFY(figure_windows().isEmpty());
    }

    void a_bad_file_shows_the_error_and_opens_nothing_data() {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("path");
        // A piece of text the error must contain, since the rest of the message depends on why the
        // read failed.
        QTest::addColumn<QString>("mentions");
        // This file can be read, so the row that adds a space to its name fails because of the
        // space alone, and the message must show that space.
        const QString good = fixture("qt_refinement.grf");
        for (const char* graph : {"force", "step"}) {
            QTest::addRow("%s, missing file", graph)
                << graph << fixture("qt_no_such_file.grf") << "qt_no_such_file.grf";
            QTest::addRow("%s, no VALUE column", graph)
                << graph << fixture("qt_without_value.grf") << "VALUE";
#ifndef _WIN32
            // The path is used as typed: a trailing space names another file. (Windows
            // itself drops trailing spaces from file names, so there it names the same one.)
            QTest::addRow("%s, trailing space", graph) << graph << good + " "
                                                       << "qt_refinement.grf ";
#endif
            // The path exists but is a folder, so a mere check for existence would let it through.
            QTest::addRow("%s, a folder", graph) << graph << fixture("") << "data";
        }
    }
    void a_bad_file_shows_the_error_and_opens_nothing() {
        QFETCH(QString, graph);
        QFETCH(QString, path);
        QFETCH(QString, mentions);
        FakePlatform platform;
        MainWindow w(platform);
        w.file_path_entry->setText(path);
        QTest::mouseClick(graph_button(w, graph), Qt::LeftButton);
        // Exactly one box: a failure must not be reported twice on its way up to the handler.
        QCOMPARE(platform.shown.size(), size_t(1));
        QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
        QCOMPARE(platform.shown[0].title, QString("Error"));
        QVERIFY2(platform.shown[0].text.startsWith("An error occurred: "),
                 qPrintable(platform.shown[0].text));
        QVERIFY2(platform.shown[0].text.contains(mentions), qPrintable(platform.shown[0].text));
        QVERIFY(figure_windows().isEmpty());
    }

    void every_click_opens_a_window_of_its_own_data() {
        graph_kinds();
    }
    void every_click_opens_a_window_of_its_own() {
        QFETCH(QString, graph);
        FakePlatform platform;
        MainWindow w(platform);
        // The main window has to be shown for the later check that it is still visible to mean
        // anything.
        w.show();
        w.file_path_entry->setText(fixture("qt_refinement.grf"));
        QTest::mouseClick(graph_button(w, graph), Qt::LeftButton);
        // The same button with the same entries: the second click must neither reuse nor replace
        // the first window.
        QTest::mouseClick(graph_button(w, graph), Qt::LeftButton);
        QVERIFY(platform.shown.empty());

        const QList<FigureWindow*> windows = figure_windows();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows[0] != windows[1]);
        // The titles differ even for identical requests, so the user can tell the windows apart.
        QVERIFY(windows[0]->windowTitle() != windows[1]->windowTitle());
        for (FigureWindow* figure : windows) {
            QVERIFY(figure->isVisible());
            QVERIFY(figure->parent() == nullptr);
            // With no parent to delete it, the window is freed by being closed, which needs this
            // attribute.
            QVERIFY(figure->testAttribute(Qt::WA_DeleteOnClose));
            QCOMPARE(figure->windowModality(), Qt::NonModal);
            // The size asked for is that of the plot, not of the window around it.
            QCOMPARE(figure->plot()->size(), QSize(1000, 600));
        }

        // Closing one leaves the other and the main window working.
        QPointer<FigureWindow> first = windows[0];
        // Closing only schedules the deletion. The check below runs the event loop until the
        // QPointer turns null, and the count after it would be too high without that wait.
        first->close();
        QTRY_VERIFY(first.isNull());
        QCOMPARE(figure_windows().size(), 1);
        QVERIFY(w.isEnabled() && w.isVisible());
        QTest::mouseClick(graph_button(w, graph), Qt::LeftButton);
        QCOMPARE(figure_windows().size(), 2);
    }

    void graph_a_shows_its_description() {
        FakePlatform platform;
        MainWindow w(platform);
        w.current_scia_name = "BEM 012";
        // The path is passed as an argument while the path entry stays empty, so the graph can
        // only come from the argument.
        FigureWindow* figure = generate_graph_force(w, fixture("qt_refinement.grf"));
        QVERIFY(figure);

        const std::vector<CurvePart>& curves = figure->curves().parts();
        QCOMPARE(curves.size(), std::size_t(2));
        auto colour = [](const CurvePart& part) {
            return QColor(part->colour.r, part->colour.g, part->colour.b);
        };
        QCOMPARE(colour(curves[0]), QColor(0, 0, 255));
        QCOMPARE(colour(curves[1]), QColor(255, 0, 0));
        QVERIFY(curves[0]->line == LineStyle::solid);
        QVERIFY(curves[1]->line == LineStyle::dashed);
        QVERIFY(curves[0]->marker == Marker::filled_circle);
        // Five initial points and two refinement points make seven, the sum of the iteration
        // counts 2, 1, 1, 1 and 2 in the labels checked below.
        QCOMPARE(curves[0]->x.size(), std::size_t(5));
        QCOMPARE(curves[1]->x.size(), std::size_t(2));
        // File order is kept: the refinement goes back from 30 to 25 and on to 27.5.
        QCOMPARE(curves[1]->x[0], 25.0);
        QCOMPARE(curves[1]->x[1], 27.5);

        QCOMPARE(figure->legend_texts(),
                 QStringList({"Initial increments", "Refinement of the last increment",
                              "'Black numbers' = iterations within increment"}));
        // Flags the legend entries that are notes: the third explains the black numbers and
        // belongs to no curve.
        QCOMPARE(figure->legend_notes(), std::vector<bool>({false, false, true}));
        QVERIFY(figure->legend_shown());
        QCOMPARE(figure->plot()->xAxis->label(), QString("Percentage of the applied force [%]"));
        QCOMPARE(figure->plot()->yAxis->label(), QString("Max. displacement u_total [m]"));
        // The project number is not set in this test, so the 1 is what a new window starts with.
        QCOMPARE(figure->figure_title(),
                 QString("Project 1, combination \"BEM 012\", graph of u-values vs applied force"));
        // One label per force level: 10, 20, 25, 27.5, 30.
        QCOMPARE(figure->labels().texts(), QStringList({"2", "1", "1", "1", "2"}));
        QVERIFY(figure->grid_shown());
    }

    void graph_b_reads_the_entries_as_they_stand_at_the_click() {
        FakePlatform platform;
        MainWindow w(platform);
        w.file_path_entry->setText(fixture("qt_refinement.grf"));
        w.dropdown_graph_y_menu->setCurrentIndex(1);
        w.project_number_entry->setText("3");
        w.current_scia_name = "NC 101";
        // Unlike the call with a path, this one takes file, quantity and project from the entries,
        // so they must all be set before it.
        FigureWindow* first = generate_graph_step_from_ui(w);
        QVERIFY(first);
        QCOMPARE(first->figure_title(),
                 QString("Project 3, combination \"NC 101\", graph of phi-values vs step"));
        QCOMPARE(first->plot()->yAxis->label(), QString("Max. rotation phi [rad]"));
        QCOMPARE(first->plot()->xAxis->label(),
                 QString("Step number (cumulative iteration number)"));
        // One label per point, in file order, with the load factor cut to one decimal: the
        // refinement's 25 % reads 0.2 and its 27.5 % reads 0.3. The node changes from 7 to 8 at
        // the last point only.
        QCOMPARE(first->labels().texts(), QStringList({"7\n0.1", "7\n0.1", "7\n0.2", "7\n0.3",
                                                       "7\n0.3", "7\n0.2", "8\n0.3"}));
        QCOMPARE(first->legend_texts().back(),
                 QString("'Black numbers' = Node (top) & Load factor (bottom)"));
        // The window's title names what the entries asked for.
        QVERIFY2(first->windowTitle().startsWith("NC 101 - Graph #B (phi) - Figure "),
                 qPrintable(first->windowTitle()));

        // After a reset the name is empty, and the open window keeps what it showed.
        w.current_scia_name.clear();
        w.dropdown_graph_y_menu->setCurrentIndex(0);
        FigureWindow* second = generate_graph_step_from_ui(w);
        QVERIFY(second);
        // An empty name still leaves its quotes in the title.
        QCOMPARE(second->figure_title(),
                 QString("Project 3, combination \"\", graph of u-values vs step"));
        // The first window is checked again after the entries changed: it must hold its own values
        // and not read the main window's.
        QCOMPARE(first->figure_title(),
                 QString("Project 3, combination \"NC 101\", graph of phi-values vs step"));
        // Without a name, the file tells the window from the others.
        QVERIFY2(second->windowTitle().startsWith("qt_refinement.grf - Graph #B (u) - Figure "),
                 qPrintable(second->windowTitle()));
        QVERIFY2(first->windowTitle().startsWith("NC 101 - "), qPrintable(first->windowTitle()));
    }

    void a_click_while_a_file_is_read_gets_its_own_answer_data() {
        QTest::addColumn<bool>("second_file_exists");
        QTest::addRow("second window") << true;
        QTest::addRow("second read fails") << false;
    }
    void a_click_while_a_file_is_read_gets_its_own_answer() {
        // The window answers clicks while a large file is read, so the button can be
        // clicked again: that request is read with the entries of its own click and ends
        // first, and the first request still opens its window with its own entries.
        QFETCH(bool, second_file_exists);
        test::QtUniqueFolder dir;
        const QString path = dir.file_path("$001$064.GRF4000001");
        // The read has to last long enough for the timer below to fire during it, hence 40000
        // rows.
        write_large_grf(path, 20000);
        FakePlatform platform;
        MainWindow w(platform);
        w.file_path_entry->setText(path);
        w.project_number_entry->setText("3");
        w.current_scia_name = "NC 101";

        bool first_returned = false;
        bool second_inside_first = false;
        FigureWindow* second = nullptr;
        // This only queues the second request. It runs when the event loop next turns, which is
        // inside the first request's call below, while that one waits for its file. The lambda
        // captures locals by reference, which holds because they outlive that call.
        QTimer::singleShot(0, &w, [&] {
            second_inside_first = !first_returned;
            w.current_scia_name = "NC 102";
            w.dropdown_graph_y_menu->setCurrentIndex(1);
            // Only the path is swapped for one that does not exist; the first request must not
            // notice, as its file was settled at its own click.
            if (!second_file_exists)
                w.file_path_entry->setText(dir.file_path("missing.GRF4000001"));
            second = generate_graph_step_from_ui(w);
        });
        FigureWindow* first = generate_graph_step_from_ui(w);
        first_returned = true;

        // Proves that the requests really overlapped. Had the timer fired after the first call
        // returned, the checks below would say nothing about nesting.
        QVERIFY(second_inside_first);
        QVERIFY(first);
        // Still NC 101 and u-values, although the second request changed both entries before the
        // first one finished.
        QCOMPARE(first->figure_title(),
                 QString("Project 3, combination \"NC 101\", graph of u-values vs step"));
        if (second_file_exists) {
            QVERIFY(second && second != first);
            QCOMPARE(second->figure_title(),
                     QString("Project 3, combination \"NC 102\", graph of phi-values vs step"));
            QVERIFY(platform.shown.empty());
            QCOMPARE(figure_windows().size(), 2);
        } else {
            // A failed request returns null and shows its own error box, while the first still
            // opens its window, which leaves one in all.
            QVERIFY(!second);
            QCOMPARE(platform.shown.size(), size_t(1));
            QCOMPARE(int(platform.shown[0].kind), int(Kind::error));
            QCOMPARE(platform.shown[0].title, QString("Error"));
            QVERIFY(platform.shown[0].text.startsWith("An error occurred: "));
            QCOMPARE(figure_windows().size(), 1);
        }
        // No override cursor may be left over, even when one request ran inside the other or
        // failed; the call gives null once the cursor stack is empty.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

// The test class is defined in a .cpp file, so the moc output included after this line has to
// supply its meta-object code for the program to link.
QTEST_MAIN(GraphHandlersTest)
#include "graph_handlers_test.moc"
