#include "graphs/qt/window/figure_window.h"
#include "project/qt/overview_model.h"
#include "project/qt/overview_window.h"
#include "project/qt/run_picture_delegate.h"
#include "tests/project/core/project_fixture.h"
#include "tests/project/qt/overview_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_waits.h"
#include "tests/support/sample_tree.h"
#include "tests/support/sample_tree_copy.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace convdiag;
using test::add_analysis;
using test::append;
using test::cell;
using test::close_figures;
using test::figure_windows;
using test::graph_table;
using test::grf_table;
using test::project_dir;
using test::row_named;
using test::Sample;
using test::stop_following_at_a_refresh;
using test::TempTree;

namespace {} // namespace

class OverviewWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void shows_every_analysis_with_its_status();
    void sorts_by_any_column();
    void draws_the_run_pictures();
    void follows_growth_and_marks_running();
    void follow_toggle_stops_and_starts();
    void entity_switch_reads_again();
    void entity_switch_reads_on_a_worker_and_shows_the_last_choice();
    void closing_while_a_graph_is_read_waits_for_the_read();
    void rows_open_their_graphs_and_files();
    void bad_input_keeps_rows_and_says_why();
    void an_analysis_never_shows_another_ones_file();
    void shows_the_stiffness_left_of_the_sample_tree();
    void chosen_rows_compare_in_one_figure();
    void rows_are_chosen_and_compared_from_the_keyboard();
    void copies_the_chosen_rows_for_a_spreadsheet();
    void enter_opens_the_rows_graph();
};

void OverviewWindowTest::shows_every_analysis_with_its_status() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    QCOMPARE(w.windowTitle(),
             "Project overview - " + QString::fromStdString(s.tree.base()) + ", project 1");
    QCOMPARE(w.model()->rowCount(), 4);
    QStringList headers;
    for (int c = 0; c < w.model()->columnCount(); ++c)
        headers << w.model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Type", "Analysis", "Folder", "Rows", "Applied", "Converged",
                                   "Stiffness left", "Status", "Last written", "Run"}));
    const int stab1 = row_named(w, "STAB 1");
    QCOMPARE(cell(w, stab1, OverviewModel::type), "Nonlinear stability - initial state");
    QCOMPARE(cell(w, stab1, OverviewModel::folder), "STAB_IS_0001");
    QCOMPARE(cell(w, stab1, OverviewModel::rows), "2");
    QCOMPARE(cell(w, stab1, OverviewModel::applied), "60 %");
    QCOMPARE(cell(w, stab1, OverviewModel::converged), "50 %");
    QCOMPARE(cell(w, stab1, OverviewModel::status), "stopped at 60 %");
    QVERIFY(cell(w, stab1, OverviewModel::written).contains(" s ago"));
    QCOMPARE(cell(w, row_named(w, "STAB 2"), OverviewModel::status), "refined at 85 %");
    QCOMPARE(cell(w, row_named(w, "NL 1"), OverviewModel::status), "full load");
    // The folder is missing, and the name still shows.
    const int imp = row_named(w, "IMP 1");
    QVERIFY(imp >= 0);
    QVERIFY(cell(w, imp, OverviewModel::status).startsWith("Folder not found: "));
    QCOMPARE(cell(w, imp, OverviewModel::rows), QString());

    // Every status but the full load stands out by colour and weight, besides its text.
    auto stands_out = [&](int row) {
        const QModelIndex i = w.model()->index(row, OverviewModel::status);
        return i.data(Qt::ForegroundRole).isValid() && i.data(Qt::FontRole).value<QFont>().bold();
    };
    QVERIFY(!stands_out(row_named(w, "NL 1")));
    QVERIFY(stands_out(stab1));
    QVERIFY(stands_out(imp));
    QVERIFY(!w.isModal());
}

void OverviewWindowTest::sorts_by_any_column() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    w.table()->sortByColumn(OverviewModel::rows, Qt::DescendingOrder);
    QStringList names;
    for (int r = 0; r < w.proxy()->rowCount(); ++r)
        names << w.proxy()->index(r, OverviewModel::name).data().toString();
    // The counts are 3, 2, 1 and none. NL 1 has two lines in its file, but one belongs to "fi" and
    // is not counted for "u". The row without a count comes last in descending order.
    QCOMPARE(names, QStringList({"STAB 2", "STAB 1", "NL 1", "IMP 1"}));
    w.table()->sortByColumn(OverviewModel::status, Qt::AscendingOrder);
    // Not alphabetical: by its text, "Folder not found" would come before "full load". The column
    // puts the finished analysis first and the one with an error last.
    QCOMPARE(w.proxy()->index(0, OverviewModel::status).data().toString(), "full load");
    QCOMPARE(w.proxy()->index(3, OverviewModel::name).data().toString(), "IMP 1");
}

void OverviewWindowTest::draws_the_run_pictures() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    const QModelIndex refined = w.model()->index(row_named(w, "STAB 2"), OverviewModel::picture);
    // The role carries the picture's address as an integer, so the cast must name the very type
    // the model stored. The pointer is borrowed and used while the window lives.
    const auto* picture = reinterpret_cast<const RunPicture*>(
        refined.data(OverviewModel::picture_role).value<quintptr>());
    QVERIFY(picture);
    QImage image(run_picture_width, run_picture_height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill stray colours could pass for drawn
    // ones.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_run_picture(painter, QRectF(0, 0, run_picture_width, run_picture_height), *picture);
    // Painting has to be finished before the pixels are read back.
    painter.end();
    bool blue = false, red = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One channel must be above 200 and the other two below 80. White fails this, and so
            // do the pale mixtures with white at smoothed edges, so a match means a line in full
            // colour.
            blue |= c.blue() > 200 && c.red() < 80 && c.green() < 80;
            red |= c.red() > 200 && c.blue() < 80 && c.green() < 80;
        }
    QVERIFY(blue);
    QVERIFY(red);
    // The delegate asks for the picture's size, and the rows are tall enough for it.
    QVERIFY(w.table()->itemDelegateForColumn(OverviewModel::picture));
    // A row lower than the picture would cut it off.
    QVERIFY(w.table()->verticalHeader()->defaultSectionSize() >= run_picture_height);
}

void OverviewWindowTest::follows_growth_and_marks_running() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    // Following is on from the start, so the growth below has to show without any click.
    QVERIFY(w.follow_toggle()->isChecked());
    const int row = row_named(w, "STAB 1");
    append(s.growing, "u;100;0.03;3\n");
    // Returns as soon as the cell matches; the 10 s are an upper bound for slow machines, not a
    // delay.
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row, OverviewModel::rows), QString("3"), 10000);
    QCOMPARE(cell(w, row, OverviewModel::status), "full load");
    QVERIFY2(cell(w, row, OverviewModel::written).endsWith(" · running"),
             qPrintable(cell(w, row, OverviewModel::written)));

    // A new analysis appears as a row of its own.
    add_analysis(s.tree, "1000002", "NL_0002", "NL 2", grf_table("u;40;0.01;1\n"));
    // The fifth row is looked up by name afterwards, while the index of STAB 1 found earlier was
    // good for the checks before it.
    QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 5, 10000);
    QCOMPARE(cell(w, row_named(w, "NL 2"), OverviewModel::status), "stopped at 40 %");
}

void OverviewWindowTest::follow_toggle_stops_and_starts() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    QSignalSpy refreshed(&w, &ProjectOverviewWindow::refreshed);
    stop_following_at_a_refresh(w);
    QVERIFY(refreshed.wait(10000));
    QVERIFY(!w.follow_toggle()->isChecked());
    refreshed.clear();
    append(s.growing, "u;100;0.03;3\n");
    // Were the files still looked at, three polls would have fallen due and their
    // refreshes landed by the end of this, however late the machine runs them.
    QVERIFY(test::serve_events_for_timers_of(3 * poll_interval_ms));
    QVERIFY(test::workers_settled());
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::rows), "2");
    w.follow_toggle()->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row_named(w, "STAB 1"), OverviewModel::rows), QString("3"),
                              10000);
}

void OverviewWindowTest::entity_switch_reads_again() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "phi", platform);
    QCOMPARE(w.entity_menu()->currentText(), "phi");
    QCOMPARE(cell(w, row_named(w, "NL 1"), OverviewModel::rows), "1");
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::status), "no data");
    stop_following_at_a_refresh(w);
    QTRY_VERIFY_WITH_TIMEOUT(!w.follow_toggle()->isChecked(), 10000);
    w.entity_menu()->setCurrentIndex(0);
    emit w.entity_menu()->activated(0);
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row_named(w, "STAB 1"), OverviewModel::status),
                              QString("stopped at 60 %"), 5000);
}

void OverviewWindowTest::entity_switch_reads_on_a_worker_and_shows_the_last_choice() {
    // The switch returns at once with the table greyed and a busy cursor, the reading
    // going on meanwhile; switching back before it ends shows the entity chosen last,
    // never the rows of the one passed over.
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    stop_following_at_a_refresh(w);
    QTRY_VERIFY_WITH_TIMEOUT(!w.follow_toggle()->isChecked(), 10000);
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::status), "stopped at 60 %");

    QSignalSpy refreshed(&w, &ProjectOverviewWindow::refreshed);
    w.entity_menu()->setCurrentIndex(1);
    emit w.entity_menu()->activated(1);
    QVERIFY(!w.table()->isEnabled());
    QCOMPARE(w.cursor().shape(), Qt::BusyCursor);
    w.entity_menu()->setCurrentIndex(0);
    emit w.entity_menu()->activated(0);
    QTRY_VERIFY_WITH_TIMEOUT(w.table()->isEnabled(), 10000);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::status), "stopped at 60 %");
    // Nor does a reading of the entity passed over land later: none is left once every
    // worker has ended and what they handed over is delivered.
    QVERIFY(test::workers_settled());
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::status), "stopped at 60 %");

    w.entity_menu()->setCurrentIndex(1);
    emit w.entity_menu()->activated(1);
    QTRY_VERIFY_WITH_TIMEOUT(w.table()->isEnabled(), 10000);
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::status), "no data");
}

void OverviewWindowTest::closing_while_a_graph_is_read_waits_for_the_read() {
    // The graph of a large file is read while the window keeps answering, so the user can
    // close the overview meanwhile: it goes only after the read (whose double-click is
    // still on the stack) has returned, and the graph still opens.
    Sample s;
    FakePlatform platform;
    // The window is deleted after it closes, so it has to live on the heap. The QPointer turns
    // null at that moment, which is how the test sees it go.
    QPointer<ProjectOverviewWindow> w =
        new ProjectOverviewWindow(s.tree.base(), "1", "u", platform);
    w->show();
    w->follow_toggle()->setChecked(false);
    const int row = row_named(*w, "STAB 2");
    // The columns stand in another order than in the sample, with extra ones and CRLF line ends,
    // so the reading has to go by the header names.
    std::string rows = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";
    // The size is what makes the read last long enough for events to be handled in between. The
    // load rises evenly, from 1 / 400 = 0.0025 % at the first step to 40000 / 400 = 100 % at the
    // last.
    for (int step = 1; step <= 40000; ++step)
        rows += "4000001;" + std::to_string(step) + ";" + std::to_string(step) + ";" +
                std::to_string(step) + ";1;u;" + std::to_string(step / 400.0) + ";" +
                std::to_string(0.001 * step) + ";" + std::to_string(100 + step % 7) + "\r\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // double-click reads it.
    std::ofstream(to_fs_path(w->model()->row_at(row).summary.analysis.grf_path),
                  std::ios::binary | std::ios::trunc)
        << rows;

    // Graph windows left by an earlier test would spoil the count below.
    close_figures();
    bool closed_during_read = false;
    // A zero timer fires when events are next processed, which first happens inside the
    // double-click below. The flag therefore shows that the window answered during the read.
    QTimer::singleShot(0, w, [&] {
        closed_during_read = true;
        w->close();
    });
    // The signal calls its slot directly and returns when the read is over, with the close request
    // already handled inside it.
    emit w->table()->doubleClicked(w->proxy()->mapFromSource(w->model()->index(row, 0)));
    QVERIFY(closed_during_read);
    // The window must still exist here, since the slot that was reading belonged to it. It goes
    // once the event loop runs again, which the QTRY_VERIFY below waits for.
    QVERIFY(w);
    QCOMPARE(figure_windows().size(), 1);
    QVERIFY(platform.shown.empty());
    QTRY_VERIFY(!w);
    close_figures();
}

void OverviewWindowTest::rows_open_their_graphs_and_files() {
    Sample s;
    FakePlatform platform;
    std::vector<std::string> logs;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform,
                            [&](const std::string& path) { logs.push_back(path); });
    w.follow_toggle()->setChecked(false);
    const int row = row_named(w, "STAB 2");
    const QModelIndex view_index = w.proxy()->mapFromSource(w.model()->index(row, 0));

    // A double-click opens Graph #A, titled as from the main window.
    close_figures();
    emit w.table()->doubleClicked(view_index);
    QCOMPARE(figure_windows().size(), 1);
    QCOMPARE(figure_windows()[0]->figure_title(),
             "Project 1, combination \"STAB 2\", graph of u-values vs applied force");
    close_figures();

    std::unique_ptr<QMenu> menu(w.row_menu(view_index));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    QCOMPARE(texts,
             QStringList({"Graph #A", "Graph #B", "Open the raw *.LOG file", "Copy the GRF path"}));
    menu->actions()[1]->trigger();
    QCOMPARE(figure_windows().size(), 1);
    QCOMPARE(figure_windows()[0]->figure_title(),
             "Project 1, combination \"STAB 2\", graph of u-values vs step");
    close_figures();
    menu->actions()[2]->trigger();
    QCOMPARE(logs,
             std::vector<std::string>{s.tree.path(project_dir + "/STAB_IS_0002/$001$064.LOG")});
    menu->actions()[3]->trigger();
    QCOMPARE(platform.copied_texts, std::vector<QString>{QString::fromStdString(s.tree.path(
                                        project_dir + "/STAB_IS_0002/$001$064.GRF4000002"))});

    // A row whose files are missing says why instead of opening a graph.
    emit w.table()->doubleClicked(
        w.proxy()->mapFromSource(w.model()->index(row_named(w, "IMP 1"), 0)));
    QCOMPARE(figure_windows().size(), 0);
    const auto errors = platform.of_kind(FakePlatform::Kind::error);
    QCOMPARE(errors.size(), 1u);
    QVERIFY(errors[0].text.startsWith("An error occurred: Folder not found: "));
}

void OverviewWindowTest::bad_input_keeps_rows_and_says_why() {
    Sample s;
    // An unreadable AN file (a folder under its name), a GRF "file" that is a folder,
    // and one that is a FIFO, which would block a plain read forever.
    s.tree.folder(project_dir + "/Info/$001$064.AN1000003");
    s.tree.an_file("$001$064.AN1000004", "x\nNL_0004\n\nx\nNL 4\n");
    s.tree.file(project_dir + "/NL_0004/$001$064.LOG", "log");
    s.tree.folder(project_dir + "/NL_0004/$001$064.GRF1000004");
#ifndef _WIN32
    s.tree.an_file("$001$064.AN1000005", "x\nNL_0005\n\nx\nNL 5\n");
    s.tree.file(project_dir + "/NL_0005/$001$064.LOG", "log");
    QCOMPARE(::mkfifo(s.tree.path(project_dir + "/NL_0005/$001$064.GRF1000005").c_str(), 0600), 0);
    const int odd = 3;
#else
    const int odd = 2;
#endif
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    QCOMPARE(w.model()->rowCount(), 4 + odd);
    // The reason first, then the file it is about, so that a narrow cell shows what is wrong.
    auto reason_then = [&](int row, const std::string& path) {
        const QString text = cell(w, row, OverviewModel::status);
        const QString tail = " (" + QString::fromStdString(s.tree.path(path)) + ")";
        return text.endsWith(tail) && text.size() > tail.size() &&
               !text.startsWith(QString::fromStdString(s.tree.base()));
    };
    QVERIFY2(reason_then(row_named(w, QString()), project_dir + "/Info/$001$064.AN1000003"),
             qPrintable(cell(w, row_named(w, QString()), OverviewModel::status)));
    QVERIFY(reason_then(row_named(w, "NL 4"), project_dir + "/NL_0004/$001$064.GRF1000004"));
#ifndef _WIN32
    QVERIFY(reason_then(row_named(w, "NL 5"), project_dir + "/NL_0005/$001$064.GRF1000005"));
#endif
    QVERIFY(w.info_line()->isHidden());

    // 500 analyses at once.
    for (int i = 0; i < 500; ++i) {
        const std::string id = std::to_string(1000100 + i);
        add_analysis(s.tree, id, "NL_" + id, "NL " + id, grf_table("u;100;0.01;1\n"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(w.model()->rowCount(), 504 + odd, 20000);
    QCOMPARE(cell(w, row_named(w, "NL 1000599"), OverviewModel::status), "full load");

    // The Info folder vanishes: one line above the table says so, and no row is lost. It
    // goes in one step (moved out of the project, then removed), so that no poll sees it
    // half deleted, with some of its AN files gone and others left, however the polls
    // fall.
    std::filesystem::rename(to_fs_path(s.tree.path(project_dir + "/Info")),
                            to_fs_path(s.tree.path("Info moved out")));
    std::filesystem::remove_all(to_fs_path(s.tree.path("Info moved out")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.info_line()->isHidden(), 10000);
    QCOMPARE(w.info_line()->text(), "Info folder not found at: " +
                                        QString::fromStdString(s.tree.path(project_dir + "/Info")));
    QCOMPARE(w.model()->rowCount(), 504 + odd);
    QCOMPARE(cell(w, row_named(w, "STAB 1"), OverviewModel::status), "stopped at 60 %");
    QVERIFY(platform.shown.empty());
}

// Two analyses share a folder and one's GRF file is deleted: its row, its double-click and
// its graph say the file is missing, never showing the other's; the file back shows
// within a thorough pass.
void OverviewWindowTest::an_analysis_never_shows_another_ones_file() {
    TempTree tree;
    test::copy_sample_tree_without_imp2_grf(tree);
    FakePlatform platform;
    ProjectOverviewWindow w(tree.base(), "1", "u", platform);
    w.follow_toggle()->setChecked(false);
    // The folder still holds the other analysis's GRF file, so the message names the analysis
    // instead of saying that no GRF files were found.
    const QString missing = "No GRF file of analysis 6000002 in: " +
                            QString::fromStdString(tree.path(test::shared_folder));
    const int imp2 = row_named(w, "IMP 002");
    QCOMPARE(cell(w, imp2, OverviewModel::status), missing);
    // Numbers here would have to come from the neighbour's file, so the cells must be empty.
    QCOMPARE(cell(w, imp2, OverviewModel::rows), QString());
    QCOMPARE(cell(w, imp2, OverviewModel::applied), QString());
    QCOMPARE(cell(w, row_named(w, "IMP 001"), OverviewModel::status), "full load");

    close_figures();
    emit w.table()->doubleClicked(w.proxy()->mapFromSource(w.model()->index(imp2, 0)));
    QCOMPARE(figure_windows().size(), 0);
    const auto errors = platform.of_kind(FakePlatform::Kind::error);
    QCOMPARE(errors.size(), 1u);
    // The double-click looks for the file by the same rule as the row and gives the same reason,
    // instead of drawing the neighbour's graph.
    QCOMPARE(errors[0].text, "An error occurred: " + missing);

    // Back: the row reads it within 2 s of following.
    std::filesystem::copy_file(
        to_fs_path(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP/" + test::imp2_grf),
        to_fs_path(tree.path(test::imp2_grf)));
    // Switched on after the file is back in place, so the first passes can already find it.
    w.follow_toggle()->setChecked(true);
    // The macro evaluates the lookup again at every try, so it does not depend on the row number
    // found earlier.
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, row_named(w, "IMP 002"), OverviewModel::status),
                              QString("refined at 90-95 %"), 6000);
    QCOMPARE(cell(w, row_named(w, "IMP 002"), OverviewModel::converged), "90 %");
}

// The stiffness left of each analysis of the sample tree, worked out by hand from its rows;
// its header says what it is and that it is no limit load.
void OverviewWindowTest::shows_the_stiffness_left_of_the_sample_tree() {
    TempTree tree;
    test::copy_sample_tree(tree);
    FakePlatform platform;
    ProjectOverviewWindow w(tree.base(), "1", "u", platform);
    w.follow_toggle()->setChecked(false);
    QCOMPARE(w.model()->rowCount(), static_cast<int>(sample_tree::analyses.size()));
    for (const sample_tree::Analysis& a : sample_tree::analyses) {
        const int row = row_named(w, QString::fromUtf8(a.name.data(), a.name.size()));
        QVERIFY(row >= 0);
        QCOMPARE(cell(w, row, OverviewModel::stiffness),
                 QString::fromUtf8(a.stiffness_left.data(), a.stiffness_left.size()));
    }
    const QString tip =
        w.model()->index(0, OverviewModel::stiffness).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains("secant stiffness") && tip.contains("not a limit load"), qPrintable(tip));
    // Sorted by it, the softest path comes first.
    w.table()->sortByColumn(OverviewModel::stiffness, Qt::AscendingOrder);
    QCOMPARE(w.proxy()->index(0, OverviewModel::stiffness).data().toString(), "1.4 %");
}

void OverviewWindowTest::chosen_rows_compare_in_one_figure() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    w.follow_toggle()->setChecked(false);
    close_figures();
    // Clears the selection first and then adds row by row; the Rows flag widens the one index in
    // column 0 to the whole row.
    auto choose = [&](const QStringList& names) {
        w.table()->clearSelection();
        for (const QString& name : names)
            w.table()->selectionModel()->select(
                w.proxy()->mapFromSource(w.model()->index(row_named(w, name), 0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Separators have no text and are skipped, so the list holds what a user could click.
    auto menu_texts = [&](const QString& name) {
        std::unique_ptr<QMenu> menu(
            w.row_menu(w.proxy()->mapFromSource(w.model()->index(row_named(w, name), 0))));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    };

    // One row is no comparison.
    choose({"STAB 2"});
    QVERIFY(!w.compare_button()->isEnabled());
    // The menu entry follows the same rule as the button: it takes at least two chosen rows,
    // whichever row was clicked.
    QVERIFY(!menu_texts("STAB 2").contains("Compare Graph #A"));

    // The rows that cannot be drawn are named under the figure (IMP 1's files are
    // missing, STAB 1's table has no ITER column); the others are drawn, with their types
    // since these differ.
    choose({"STAB 2", "IMP 1", "NL 1", "STAB 1"});
    QVERIFY(w.compare_button()->isEnabled());
    QVERIFY(menu_texts("STAB 1").contains("Compare Graph #A"));
    QTest::mouseClick(w.compare_button(), Qt::LeftButton);
    QCOMPARE(figure_windows().size(), 1);
    FigureWindow* figure = figure_windows()[0];
    QCOMPARE(figure->figure_title(), "Comparison, project 1, graph of u-values vs applied force");
    // The first two legend entries are the analyses. They are sorted because the order of drawing
    // is not what is tested here.
    QStringList analyses = figure->legend_texts().mid(0, 2);
    analyses.sort();
    QCOMPARE(analyses, (QStringList{"NL 1 (Nonlinear analysis)",
                                    "STAB 2 (Nonlinear stability - initial state)"}));
    const QString status = figure->status();
    // Counts what was drawn: STAB 2 brings 3 rows for "u" and NL 1 brings 1. The reading time
    // after it varies, so the check stops there.
    QVERIFY2(status.startsWith("2 analyses · 4 rows · read "), qPrintable(status));
    QVERIFY2(status.contains("IMP 1: Folder not found"), qPrintable(status));
    // The path is written with the system's own separator.
    QVERIFY2(status.contains(QString("STAB_IS_0001") + QDir::separator() +
                             "$001$064.GRF4000001: line 1: the header has no column \"ITER\""),
             qPrintable(status));
    // Rows left out are no error as long as something could be drawn; the line under the figure is
    // enough.
    QVERIFY(platform.of_kind(FakePlatform::Kind::error).empty());
    close_figures();

    // Nothing to draw: the error box says why, and no window opens.
    choose({"IMP 1", "STAB 1"});
    // The file goes after the rows are chosen and following is off, so the comparison itself has
    // to discover the loss.
    std::filesystem::remove(to_fs_path(s.growing));
    QTest::mouseClick(w.compare_button(), Qt::LeftButton);
    QCOMPARE(figure_windows().size(), 0);
    // Two analyses failed, yet the user gets a single message.
    QCOMPARE(platform.of_kind(FakePlatform::Kind::error).size(), 1u);
}

void OverviewWindowTest::rows_are_chosen_and_compared_from_the_keyboard() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    w.follow_toggle()->setChecked(false);
    close_figures();
    w.show();
    // Keyboard focus needs an active window; without the wait, focusWidget() could still be null
    // below.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Ctrl+A in the table chooses every row; Tab and Shift+Tab leave the table (arrow keys
    // move in it) and keep what was chosen, so Shift+Tab reaches the compare button.
    w.table()->setFocus();
    QTest::keyClick(w.table(), Qt::Key_A, Qt::ControlModifier);
    const int rows = w.model()->rowCount();
    QCOMPARE(w.table()->selectionModel()->selectedRows().size(), rows);
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so a plain Key_Tab with Shift
    // would not be the same key press.
    QTest::keyClick(w.table(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.compare_button());
    // Moving the focus away must not drop the selection, or the button would have nothing left to
    // compare.
    QCOMPARE(w.table()->selectionModel()->selectedRows().size(), rows);
    // Space presses the focused button. All four rows are chosen, including the two that cannot be
    // drawn, and one figure opens for the rest.
    QTest::keyClick(w.compare_button(), Qt::Key_Space);
    QCOMPARE(figure_windows().size(), 1);
    close_figures();
}

// Ctrl+C gives the chosen rows as a spreadsheet pastes them: a cell per tab, a row per line,
// the numbers as numbers in the system's locale. The suite runs this case again with the
// German locale as the system's (decimal comma).
void OverviewWindowTest::copies_the_chosen_rows_for_a_spreadsheet() {
    TempTree tree;
    // Stiffness left: (60 / 0.08) / (20 / 0.01) = 37.5 %.
    const std::string nl = add_analysis(tree, "1000001", "NL_0001", "NL 1",
                                        graph_table("u;20;0.01;1\nu;40;0.02;2\nu;100;0.1;3\n"));
    // The last two converged levels (50 and 75 %) have their maximum at two nodes.
    const std::string stab =
        add_analysis(tree, "4000001", "STAB_IS_0001", "STAB 1",
                     "PAR;PERCENT_FORCE;VALUE;STEP;ITER;ID;NODE\nu;25;0.01;1;1;1;7\n"
                     "u;50;0.02;2;1;2;7\nu;75;0.03;3;1;3;9\nu;87.5;0.04;4;1;4;9\n");
    add_analysis(tree, "1000002", "NL_0002", "NL 2", graph_table("u;10;0.01;1\n"));
    // A missing log is named on a line of its own in the status cell.
    std::filesystem::remove(to_fs_path(tree.path(project_dir + "/NL_0001/$001$064.LOG")));
    FakePlatform platform;
    ProjectOverviewWindow w(tree.base(), "1", "u", platform);
    w.follow_toggle()->setChecked(false);
    w.table()->sortByColumn(OverviewModel::name, Qt::DescendingOrder);
    const auto written = [](const std::string& path) {
        return QFileInfo(QString::fromStdString(path))
            .lastModified()
            .toString("yyyy-MM-dd HH:mm:ss");
    };
    // The rows in the view's order (STAB 1 above NL 1), whatever order they were chosen in.
    const auto expected = [&](const QString& point) {
        return "Type\tAnalysis\tFolder\tRows\tApplied (%)\tConverged (%)\tStiffness left (%)"
               "\tStatus\tLast written\n"
               "Nonlinear stability - initial state\tSTAB 1\tSTAB_IS_0001\t4\t87" +
               point + "5\t75\t100 % (node changed)\tstopped at 87.5 %\t" + written(stab) +
               "\n"
               "Nonlinear analysis\tNL 1\tNL_0001\t3\t100\t100\t37" +
               point + "5\tfull load LOG file not found: " +
               QString::fromStdString(tree.path(project_dir + "/NL_0001/$001$064.LOG")) + "\t" +
               written(nl) + "\n";
    };
    std::vector<int> view_rows;
    for (const char* name : {"NL 1", "STAB 1"}) {
        const QModelIndex index = w.proxy()->mapFromSource(w.model()->index(row_named(w, name), 0));
        w.table()->selectionModel()->select(index, QItemSelectionModel::Select |
                                                       QItemSelectionModel::Rows);
        view_rows.insert(view_rows.begin(), index.row());
    }
    std::vector<int> columns;
    for (int c = 0; c < OverviewModel::picture; ++c)
        columns.push_back(c);
    QCOMPARE(tab_separated(*w.proxy(), view_rows, columns, QLocale::c()), expected("."));
    QCOMPARE(
        tab_separated(*w.proxy(), view_rows, columns, QLocale(QLocale::German, QLocale::Germany)),
        expected(","));

    // The key, in the system's locale.
    const QString point = QLocale::system().decimalPoint();
    if (qEnvironmentVariable("LC_ALL").startsWith("de_DE"))
        QCOMPARE(point, QString(","));
    QVERIFY2(point == "." || point == ",", qPrintable(point));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.table()->setFocus();
    QTest::keyClick(w.table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(platform.copied_texts, std::vector<QString>{expected(point)});

    // Nothing chosen, nothing copied: the clipboard keeps what it held.
    w.table()->clearSelection();
    QTest::keyClick(w.table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(platform.copied_texts.size(), 1u);
}

void OverviewWindowTest::enter_opens_the_rows_graph() {
    Sample s;
    FakePlatform platform;
    ProjectOverviewWindow w(s.tree.base(), "1", "u", platform);
    w.follow_toggle()->setChecked(false);
    close_figures();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.table()->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        w.table()->setCurrentIndex(
            w.proxy()->mapFromSource(w.model()->index(row_named(w, "STAB 2"), 0)));
        QTest::keyClick(w.table(), key);
        QCOMPARE(figure_windows().size(), 1);
        QCOMPARE(figure_windows()[0]->figure_title(),
                 "Project 1, combination \"STAB 2\", graph of u-values vs applied force");
        close_figures();
    }
    QVERIFY(platform.shown.empty());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(OverviewWindowTest)
#include "overview_window_test.moc"
