/*
 * Drives the figure windows as a user would, through key presses, wheel turns and mouse drags, and
 * checks what the window, its plot and the saved files then show. The cases open real windows on a
 * fake platform that records the pickers and boxes shown and supplies the answer to the save
 * picker. That one fake serves the whole run, so a case that sets an answer takes it back
 * afterwards, while the windows are closed after each case. The helpers before the class wait for
 * activation, drawing and event handling, since keys and pixel counts depend on them. Saved files
 * are checked by searching their text, by counting pixels or by comparing bytes with a direct
 * export.
 */
#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_legend.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/window/figure_window.h"
#include "tests/graphs/qt/figure_fixture.h"
#include "tests/graphs/qt/window_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_unique_folder.h"
#include "tests/support/text_fit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <qcustomplot.h>

#include <cmath>
#include <limits>

using namespace convdiag;

namespace {

using test::black_pixels;
using test::rising_figure;

/// What the figure windows' save pickers and boxes go through.
FakePlatform& platform() {
    // Built on the first call and kept until the program ends, so the boxes recorded and the
    // answer set in one case are still there in the next.
    static FakePlatform fake;
    return fake;
}

/// Shows `figure` and waits until it can take keys and has been drawn.
FigureWindow* open(const FigureDescription& figure) {
    // The caller gets a plain pointer and need not delete it: the windows still open are closed in
    // cleanup().
    FigureWindow* window = show_figure(figure, platform());
    QApplication::setActiveWindow(window);
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns one. Without activation the shortcuts may not fire, and the case then fails at
    // its own checks.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("figure window not active");
    // replot() lays out and draws at once, so the axis rectangle and the pixels are valid as soon
    // as the caller has the window.
    window->plot()->replot();
    return window;
}

/// Presses `key` in `window`, made the active one first: the toolbar's keys are
/// shortcuts of the window in front.
void press_in(FigureWindow* window, Qt::Key key) {
    // A case with two windows leaves the last one opened in front, so a key meant for the first
    // would miss its shortcuts without this.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("figure window not active");
    QTest::keyClick(window, key);
}

// Turns the wheel by `steps` notches over the plot point `at`. Qt counts a notch as 120 units, so
// two steps send an angle of 240; a positive number zooms in.
void wheel(QCustomPlot* plot, QPoint at, int steps) {
    QWheelEvent event(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, unlike postEvent, so only work queued by the
    // handlers is left for the wait below.
    QApplication::sendEvent(plot, &event);
    QTest::qWait(0); // the view is recorded once QCustomPlot has handled the wheel
}

// The rectangle is in the plot widget's own pixels, so the point can go straight into mouse and
// wheel events sent to the plot, but not into ones sent to the window.
QPoint axes_centre(FigureWindow* window) {
    return window->plot()->axisRect()->rect().center();
}

/// Returns the bytes of a file.
QByteArray contents(const QString& path) {
    // A file that cannot be opened gives an empty array, the same as an empty file. A caller
    // comparing two files must therefore check that there is content first, or two missing files
    // would count as equal.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Returns a PDF file's bytes without what differs between two writings of the same page:
/// the creation date, in the document information and in the XMP metadata, and the
/// document's random id. The page and its fonts stay, byte for byte; the cross-reference
/// offsets stay too, which holds only because the dates and ids have the same length in
/// both files.
QByteArray without_dates(const QByteArray& pdf) {
    // Latin-1 keeps every byte as one character, binary streams included.
    QString text = QString::fromLatin1(pdf);
    // The match runs to the first closing parenthesis, so only the date string goes and the rest
    // of the information dictionary stays.
    text.replace(QRegularExpression(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate ()");
    // arg() fills both places of %1, so the opening and closing tags always match:
    // <xmp:ModifyDate>...</xmp:ModifyDate> becomes <xmp:ModifyDate/>. The text between them may
    // hold no "<", which keeps a match within one element.
    for (const char* tag : {"xmp:CreateDate", "xmp:ModifyDate", "xmp:MetadataDate"})
        text.replace(QRegularExpression(QString("<%1>[^<]*</%1>").arg(tag)),
                     QString("<%1/>").arg(tag));
    // The 36 characters are 32 hexadecimal digits and 4 hyphens, the written form of a UUID.
    text.replace(QRegularExpression("uuid:[0-9a-fA-F-]{36}"), "uuid:");
    // The trailer holds the id as a pair of hexadecimal strings; both are dropped together.
    text.replace(QRegularExpression(R"(/ID \[<[0-9a-fA-F]*> <[0-9a-fA-F]*>\])"), "/ID []");
    return text.toLatin1();
}

// qFuzzyCompare is relative, to about one part in 10^12, so it forgives rounding from moving a
// range back and forth. It gives no slack around zero: 0 equals 0, but not a tiny number such as
// 1e-15.
bool same_view(const FigureView& a, const FigureView& b) {
    return qFuzzyCompare(a.x_lower, b.x_lower) && qFuzzyCompare(a.x_upper, b.x_upper) &&
           qFuzzyCompare(a.y_lower, b.y_lower) && qFuzzyCompare(a.y_upper, b.y_upper);
}

} // namespace

// Qt Test runs each private slot as a case, in the order declared here. A slot whose name ends in
// _data fills the table for the case of the same name, which then runs once per row and reads its
// columns with QFETCH by name and type.
class FigureWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after every case and every data row, even a failed one, so a window left
    // open cannot take the keys or the focus of the next.
    void cleanup() { test::close_figure_windows(); }

    void a_window_is_sized_in_inches_and_numbered() {
        FigureWindow* first = open(rising_figure());
        FigureWindow* second = open(rising_figure());
        // The default figure is 10 by 6 inches, and the window draws it at 100 pixels an inch.
        QCOMPARE(first->plot()->size(), QSize(1000, 600));
        QVERIFY(first->windowTitle().startsWith("Figure "));
        // The number is read from the title, after the seven characters of "Figure ", and not
        // taken to be 1, so the check holds however many windows were opened before. If the first
        // is "Figure 4", the second must be "Figure 5".
        const int n = first->windowTitle().mid(7).toInt();
        QCOMPARE(second->windowTitle(), QString("Figure %1").arg(n + 1));
        QVERIFY(same_view(first->view(), home_view(rising_figure())));

        FigureDescription wide = rising_figure();
        // Another size shows that the pixels follow the description: 8 * 100 = 800 and 4 * 100 =
        // 400.
        wide.width_in = 8;
        wide.height_in = 4;
        QCOMPARE(open(wide)->plot()->size(), QSize(800, 400));
    }

    void a_window_draws_its_figure_once_when_shown_and_once_per_change() {
        // Built by hand and not with open(), which would add a replot of its own and show the
        // window before the counter is connected.
        auto* window = new FigureWindow(rising_figure(), platform());
        int drawn = 0;
        connect(window->plot(), &QCustomPlot::beforeReplot, [&] { ++drawn; });
        present_figure(*window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Runs whatever is still queued after the window is exposed, so that a second, superfluous
        // drawing would be counted here.
        QApplication::processEvents();
        QCOMPARE(drawn, 1);

        // Changes made one after the other are drawn together.
        window->plot()->show_grid(false);
        // Two changes but one more drawing: the count goes from 1 to 2, not to 3, because the
        // changes only queue a replot that runs with the events below.
        window->plot()->show_labels(false);
        QApplication::processEvents();
        QCOMPARE(drawn, 2);
        QVERIFY(!window->plot()->grid_shown());
    }

    // `shows` is the window title without its " - Figure n" ending, and `drawn_title` the title of
    // the figure itself. In the last row the analysis has no name, and the window title falls back
    // on the name of the file.
    void a_window_is_titled_by_what_it_shows_data() {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("scia_name");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("drawn_title");
        QTest::addRow("Graph #A of a named analysis")
            << "A"
            << "u"
            << "NC 101"
            << "NC 101 - Graph #A (u)"
            << "Project 3, combination \"NC 101\", graph of u-values vs applied force";
        QTest::addRow("Graph #B in phi") << "B"
                                         << "phi"
                                         << "BEM 012"
                                         << "BEM 012 - Graph #B (phi)"
                                         << "Project 3, combination \"BEM 012\", graph of "
                                            "phi-values vs step";
        // The figure's own title keeps the empty name between its quotes.
        QTest::addRow("an analysis without a name")
            << "A"
            << "u" << QString() << "qt_refinement.grf - Graph #A (u)"
            << "Project 3, combination \"\", graph of u-values vs applied force";
    }
    void a_window_is_titled_by_what_it_shows() {
        QFETCH(QString, graph);
        QFETCH(QString, entity);
        QFETCH(QString, scia_name);
        QFETCH(QString, shows);
        QFETCH(QString, drawn_title);
        // The path starts from the source folder fixed at build time, so the case does not depend
        // on the folder it is run from.
        const std::string grf =
            std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/qt_refinement.grf";
        const GraphKind kind = graph == "A" ? GraphKind::force : GraphKind::step;
        FigureWindow* first = open(
            read_graph_figure({grf, kind, entity.toStdString(), "3", scia_name.toStdString()}));
        FigureWindow* second = open(rising_figure());
        // The pattern is anchored at both ends and the first group is greedy, so the hyphens
        // inside the title stay in it: "NC 101 - Graph #A (u) - Figure 4" gives "NC 101 - Graph #A
        // (u)" and "4".
        const QRegularExpressionMatch title =
            QRegularExpression(R"(^(.*) - Figure (\d+)$)").match(first->windowTitle());
        QVERIFY2(title.hasMatch(), qPrintable(first->windowTitle()));
        QCOMPARE(title.captured(1), shows);
        // The windows share one count, named or not.
        QCOMPARE(second->windowTitle(), QString("Figure %1").arg(title.captured(2).toInt() + 1));
        QCOMPARE(first->figure_title(), drawn_title);
    }

    // The folder saved to last outlives the window and is shared by all of them, so this case has
    // to run before any other that saves through the toolbar. A new case that saves belongs after
    // it.
    void save_offers_the_words_of_the_title_in_the_folder_saved_to_last() {
        const std::string grf =
            std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/qt_refinement.grf";
        FigureWindow* window =
            open(read_graph_figure({grf, GraphKind::force, "u", "1", "NC 101 <draft>"}));
        // Reads the text of the newest save picker on record, so it must be called after the key
        // press it is meant to check. With no picker shown yet it gives an empty string.
        auto offered = [] {
            const std::vector<FakePlatform::Shown> pickers =
                platform().of_kind(FakePlatform::Kind::save_picker);
            return pickers.empty() ? QString() : pickers.back().text;
        };
        // Nothing has been saved yet in this run: the suite saves nothing before this case.
        press_in(window, Qt::Key_S);
        QCOMPARE(offered(), QDir::home().filePath("NC 101 _draft_ - Graph A (u).png"));

        test::QtUniqueFolder dir;
        // The answer must be in place before the key press, as the file is looked for right after
        // it.
        platform().picked_save_file = SavePick{dir.file_path("first.svg"), QString()};
        press_in(window, Qt::Key_S);
        QVERIFY(QFile::exists(dir.file_path("first.svg")));
        // The next figure, in another window, is offered the same folder.
        platform().picked_save_file.reset();
        FigureWindow* other = open(rising_figure());
        press_in(other, Qt::Key_S);
        // This figure has no analysis to be named by, so its whole title, such as "Figure 5", is
        // the name offered.
        QCOMPARE(offered(), QDir(dir.path()).filePath(other->windowTitle() + ".png"));

        // A save that fails leaves the folder offered as it was.
        const std::size_t errors = platform().of_kind(FakePlatform::Kind::error).size();
        // The folder "missing" does not exist in the new temporary folder, which makes the write
        // fail.
        platform().picked_save_file = SavePick{dir.file_path("missing/second.png"), QString()};
        press_in(window, Qt::Key_S);
        QCOMPARE(platform().of_kind(FakePlatform::Kind::error).size(), errors + 1);
        platform().picked_save_file.reset();
        press_in(window, Qt::Key_S);
        // Still the folder of first.svg. Had the failed save been remembered, the path offered
        // would lie in "missing".
        QCOMPARE(offered(), QDir(dir.path()).filePath("NC 101 _draft_ - Graph A (u).png"));
        // The other cases look for error boxes of their own.
        platform().shown.clear();
    }

    // The rows go from no text to a verdict too long for one line, which is repeated to make sure
    // it wraps at the width of the window.
    void the_plot_keeps_the_figure_size_above_its_status_lines_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("verdict");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("one line each")
            << "87 rows · read 12:07:46"
            << "Initial increments only, up to 100 % of the load (10 increments, 31 iterations).";
        QTest::addRow("a verdict wrapped on two lines")
            << "87 rows · read 12:07:46"
            << QString("Initial increments up to 90 % of the load (9 increments, 47 iterations); "
                       "refinement of the last increment: 40 steps between 85 % and 87.5 %, ")
                   .repeated(2);
    }
    void the_plot_keeps_the_figure_size_above_its_status_lines() {
        QFETCH(QString, status);
        QFETCH(QString, verdict);
        // As a graph request does: the lines get their texts before the window shows.
        auto* window = new FigureWindow(rising_figure(), platform());
        window->set_status(status);
        window->set_verdict(verdict);
        present_figure(*window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The same size for every row: the status lines must make the window taller and not take
        // their height from the plot.
        QCOMPARE(window->plot()->size(), QSize(1000, 600));
        auto* verdict_label = window->findChild<QLabel*>("verdict_label");
        // Both rectangles are mapped to the window's coordinates, since the label and the plot may
        // sit in different parent widgets and their own positions could not be compared.
        const QRect shown(verdict_label->mapTo(window, QPoint(0, 0)), verdict_label->size());
        const QRect plot(window->plot()->mapTo(window, QPoint(0, 0)), window->plot()->size());
        // QRect::bottom() is the last row inside the rectangle, so strict comparisons are right: a
        // plot at row 40 with 600 rows ends at 639, and a label starting at 640 passes.
        QVERIFY(shown.top() > plot.bottom());
        QVERIFY(shown.bottom() < window->height());
        // heightForWidth gives the height the wrapped text needs at the label's present width, so
        // a label cut to one line fails in the row with the long verdict. An empty verdict needs
        // no height.
        if (!verdict.isEmpty())
            QVERIFY(verdict_label->height() >=
                    verdict_label->heightForWidth(verdict_label->width()));
    }

    void the_labels_toggle_hides_and_shows_the_labels() {
        test::QtUniqueFolder dir;
        // No legend: only the labels are black inside the axes.
        FigureDescription f = rising_figure();
        // A text found nowhere else, so that it can be searched for in the SVG below. The figure
        // must have at least six labels for index 5 to exist.
        f.labels[5].text = "unique label";
        f.legend.clear();
        FigureWindow* window = open(f);
        QCustomPlot* plot = window->plot();
        // Two pixels are taken off each side so that the axis lines are not counted as label
        // pixels.
        const QRect inside = plot->axisRect()->rect().adjusted(2, 2, -2, -2);
        QVERIFY(window->labels_action()->isChecked());
        QVERIFY(window->labels_shown());
        const int with_labels = black_pixels(window->plot(), inside);
        // A floor well above zero, as this count gives meaning to the zeros below: it shows that
        // labels in this area are detected at all.
        QVERIFY(with_labels > 50);

        QTest::keyClick(window, Qt::Key_N);
        QVERIFY(!window->labels_shown());
        QVERIFY(!window->labels_action()->isChecked());
        // The toggle only queues a drawing; this one runs at once, so the count sees the new
        // state.
        plot->replot();
        QCOMPARE(black_pixels(window->plot(), inside), 0);

        // Saving writes what the window shows.
        QVERIFY(!save_figure(*window->plot(), dir.file_path("hidden.png")));
        // The file has the same 1000 by 600 pixels as the plot on screen, which is why `inside`
        // can be used for both.
        const QImage png(dir.file_path("hidden.png"));
        int black = 0;
        // bottom() and right() belong to the rectangle, hence "<=". A grey value below 60 counts
        // as black, which takes in the darker smoothed edges of letters.
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(png.pixel(x, y)) < 60)
                    ++black;
        QCOMPARE(black, 0);
        QVERIFY(!save_figure(*window->plot(), dir.file_path("hidden.svg")));
        QFile svg(dir.file_path("hidden.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(!svg.readAll().contains("unique label"));

        // A new drawing of the grown file keeps them hidden.
        FigureDescription grown = rising_figure(30);
        // The new description brings its own legend, whose black text would be counted as labels
        // if it stayed.
        grown.legend.clear();
        window->set_figure(grown);
        plot->replot();
        QCOMPARE(black_pixels(window->plot(), inside), 0);

        // Through the action this time and not the key: both work the same toggle.
        window->labels_action()->trigger();
        QVERIFY(window->labels_shown());
        plot->replot();
        QVERIFY(black_pixels(window->plot(), inside) > 50);
    }

    void the_labels_toggle_takes_the_legend_note_along_data() {
        // The note must be the last entry of `legend` in each row, because the case gets the list
        // without it by dropping the last one.
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QStringList>("legend");
        QTest::addColumn<QByteArray>("table"); ///< empty: qt_refinement.grf
        QTest::addRow("Graph #A") << "A"
                                  << "u"
                                  << QStringList{"Initial increments",
                                                 "Refinement of the last increment",
                                                 "'Black numbers' = iterations within increment"}
                                  << QByteArray();
        QTest::addRow("Graph #B") << "B"
                                  << "u"
                                  << QStringList{"Initial increments",
                                                 "Refinement of the last increment",
                                                 "'Black numbers' = Node (top) & Load factor "
                                                 "(bottom)"}
                                  << QByteArray();
        // No rows of the entity: the note is the whole legend, which goes with it.
        QTest::addRow("Graph #B without rows")
            << "B"
            << "phi" << QStringList{"'Black numbers' = Node (top) & Load factor (bottom)"}
            << QByteArray("NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\n"
                          "1;1;1;1;1;u;10;0.001;15\n");
    }
    void the_labels_toggle_takes_the_legend_note_along() {
        QFETCH(QString, graph);
        QFETCH(QString, entity);
        QFETCH(QStringList, legend);
        QFETCH(QByteArray, table);
        test::QtUniqueFolder dir;
        std::string grf = std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/qt_refinement.grf";
        // A row with a table of its own writes it to a file first. That file object ends with this
        // block, which closes it and flushes its bytes before the figure is read.
        if (!table.isEmpty()) {
            QFile file(dir.file_path("u_only.grf"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(table) == table.size());
            grf = dir.file_path("u_only.grf").toStdString();
        }
        const FigureDescription figure =
            read_graph_figure({grf, graph == "A" ? GraphKind::force : GraphKind::step,
                               entity.toStdString(), "1", "BEM 012"});
        FigureWindow* window = open(figure);
        QCOMPARE(window->legend_texts(), legend);
        // For the row with only the note this leaves an empty list, and the legend is then
        // expected to be hidden as a whole.
        QStringList without_note = legend;
        without_note.removeLast();
        // Saves through the toolbar and returns the bytes written, or none if there is no file.
        // The answer is taken back at once so that a later save cannot reuse it; each call needs a
        // name of its own so as not to read an earlier file.
        auto saved_svg = [&](const QString& name) {
            platform().picked_save_file = SavePick{dir.file_path(name), QString()};
            press_in(window, Qt::Key_S);
            platform().picked_save_file.reset();
            QFile svg(dir.file_path(name));
            return svg.open(QIODevice::ReadOnly) ? svg.readAll() : QByteArray();
        };
        QVERIFY(saved_svg("with.svg").contains("Black numbers"));

        QTest::keyClick(window, Qt::Key_N);
        QCOMPARE(window->legend_texts(), without_note);
        QCOMPARE(window->legend_shown(), !without_note.isEmpty());
        window->plot()->replot();
        // The saved figure shows what the window shows: the series' rows, not the note.
        const QByteArray hidden = saved_svg("without.svg");
        QVERIFY(!hidden.contains("Black numbers"));
        // These checks also show that the file was written and still has its legend, which the
        // missing note alone would not.
        for (const QString& row : without_note)
            QVERIFY(hidden.contains(row.toUtf8()));

        // A new drawing of the grown file keeps the note hidden, and it comes back in its
        // place.
        window->set_figure(figure);
        QCOMPARE(window->legend_texts(), without_note);
        QTest::keyClick(window, Qt::Key_N);
        QCOMPARE(window->legend_texts(), legend);
        QVERIFY(window->legend_shown());
        QVERIFY(saved_svg("again.svg").contains("Black numbers"));
    }

    // The keys travel through the table as int and are turned back into Qt::Key when pressed. Each
    // row is another set of keys for the same three moves, the last two sharing the right arrow.
    void keys_move_through_the_views_data() {
        QTest::addColumn<int>("home_key");
        QTest::addColumn<int>("back_key");
        QTest::addColumn<int>("forward_key");
        QTest::addRow("letters") << int(Qt::Key_H) << int(Qt::Key_C) << int(Qt::Key_V);
        QTest::addRow("r, arrows") << int(Qt::Key_R) << int(Qt::Key_Left) << int(Qt::Key_Right);
        QTest::addRow("Home, Backspace")
            << int(Qt::Key_Home) << int(Qt::Key_Backspace) << int(Qt::Key_Right);
    }
    void keys_move_through_the_views() {
        QFETCH(int, home_key);
        QFETCH(int, back_key);
        QFETCH(int, forward_key);
        FigureWindow* window = open(rising_figure());
        const FigureView home = window->view();
        QVERIFY(!window->can_go_back());

        wheel(window->plot(), axes_centre(window), 2);
        const FigureView zoomed = window->view();
        // One wheel turn must narrow both axes, not only the one under the pointer.
        QVERIFY(zoomed.x_upper - zoomed.x_lower < home.x_upper - home.x_lower);
        QVERIFY(zoomed.y_upper - zoomed.y_lower < home.y_upper - home.y_lower);
        wheel(window->plot(), axes_centre(window), 1); // the same run of wheel steps
        const FigureView zoomed_more = window->view();

        // Going home is recorded as a view of its own and does not clear the history, which is
        // now: home, zoomed_more, home.
        QTest::keyClick(window, Qt::Key(home_key));
        QVERIFY(same_view(window->view(), home));
        QTest::keyClick(window, Qt::Key(back_key));
        QVERIFY(same_view(window->view(), zoomed_more));
        // This second step back lands on the first view and not on `zoomed`, because the two wheel
        // turns count as one entry. Nothing lies before it, so can_go_back() is false again.
        QTest::keyClick(window, Qt::Key(back_key));
        QVERIFY(same_view(window->view(), home));
        QVERIFY(!window->can_go_back());
        QTest::keyClick(window, Qt::Key(forward_key));
        QVERIFY(same_view(window->view(), zoomed_more));
    }

    void keys_switch_the_grid_and_the_mouse_modes() {
        FigureWindow* window = open(rising_figure());
        QCustomPlot* plot = window->plot();
        QVERIFY(window->grid_shown());
        QTest::keyClick(window, Qt::Key_G);
        QVERIFY(!window->grid_shown());
        QVERIFY(!plot->yAxis->grid()->visible());
        QTest::keyClick(window, Qt::Key_G);
        QVERIFY(window->grid_shown());

        // Neither mode is on at first, so a drag does not move the view until "p" or "o" has been
        // pressed.
        QVERIFY(!plot->interactions().testFlag(QCP::iRangeDrag));
        QVERIFY(plot->interactions().testFlag(QCP::iRangeZoom)); // the wheel always zooms
        QTest::keyClick(window, Qt::Key_P);
        QVERIFY(window->panning() && plot->interactions().testFlag(QCP::iRangeDrag));
        // Pressed while panning is on: the modes exclude each other, so this must switch dragging
        // off as well as the rectangle on.
        QTest::keyClick(window, Qt::Key_O);
        QVERIFY(window->zooming() && !window->panning());
        QCOMPARE(plot->selectionRectMode(), QCP::srmZoom);
        QVERIFY(!plot->interactions().testFlag(QCP::iRangeDrag));
        // The same key again leaves the mode without returning to panning.
        QTest::keyClick(window, Qt::Key_O);
        QVERIFY(!window->zooming() && !window->panning());
        QCOMPARE(plot->selectionRectMode(), QCP::srmNone);

        // "w" switches following the file, as its toolbar button does.
        QVERIFY(!window->follow_action()->isChecked());
        QTest::keyClick(window, Qt::Key_W);
        QVERIFY(window->follow_action()->isChecked());
        QTest::keyClick(window, Qt::Key_W);
        QVERIFY(!window->follow_action()->isChecked());
    }

    void dragging_pans_and_zooms_to_a_rectangle() {
        FigureWindow* window = open(rising_figure());
        QCustomPlot* plot = window->plot();
        const FigureView home = window->view();
        const QPoint c = axes_centre(window);

        QTest::keyClick(window, Qt::Key_P);
        // The drag passes through a point on the way, as a real one does, and counts as one view
        // in the history. Its positions are in the plot's pixels.
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseMove(plot, c + QPoint(50, 0));
        QTest::mouseMove(plot, c + QPoint(100, 0));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, c + QPoint(100, 0));
        QTest::qWait(0);
        const FigureView panned = window->view();
        // Data units per pixel along x. Panning keeps the length of the range, so the value still
        // holds for the rectangle zoom further down.
        const double per_pixel = (home.x_upper - home.x_lower) / plot->axisRect()->width();
        // Dragging to the right brings lower x values into view, so the lower bound falls by the
        // 100 pixels dragged. With a range of 10 over 500 pixels, one pixel is 0.02 and the shift
        // 2, give or take two pixels.
        QVERIFY(std::abs((home.x_lower - panned.x_lower) - 100 * per_pixel) < 2 * per_pixel);
        // Only y is compared: both views get the same 0 to 1 in x. A level drag must leave y as it
        // was.
        QVERIFY(
            same_view({0, 1, panned.y_lower, panned.y_upper}, {0, 1, home.y_lower, home.y_upper}));
        QVERIFY(window->can_go_back());

        QTest::keyClick(window, Qt::Key_O);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, c - QPoint(100, 50));
        QTest::mouseMove(plot, c);
        QTest::mouseMove(plot, c + QPoint(100, 50));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, c + QPoint(100, 50));
        QTest::qWait(0);
        const FigureView zoomed = window->view();
        // The rectangle runs from 100 pixels left of the centre to 100 right of it, so the new
        // range is what 200 pixels covered before.
        QVERIFY(std::abs((zoomed.x_upper - zoomed.x_lower) - 200 * per_pixel) < 2 * per_pixel);

        QTest::keyClick(window, Qt::Key_C);
        QVERIFY(same_view(window->view(), panned));
        QTest::keyClick(window, Qt::Key_C);
        QVERIFY(same_view(window->view(), home));
    }

    void the_mouse_position_shows_in_data_units() {
        FigureWindow* window = open(rising_figure());
        QCustomPlot* plot = window->plot();
        auto* position = window->findChild<QLabel*>("position_label");
        QVERIFY(position);
        // Half the width and height from the top left corner, so near the centre and inside the
        // axes whatever the margins are.
        const QPoint at = plot->axisRect()->rect().topLeft() + QPoint(1, 1) +
                          QPoint(plot->axisRect()->width() / 2, plot->axisRect()->height() / 2);
        QTest::mouseMove(plot, at);
        QTRY_VERIFY(!position->text().isEmpty());
        // The text has the form "x=...  y=..." with two spaces between the parts; mid(2) below
        // drops the "x=" or "y=" before the number is read.
        const QStringList parts = position->text().split("  ");
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts[0].startsWith("x=") && parts[1].startsWith("y="));
        // The tolerances leave room for rounding in the text. They are in data units and differ
        // because the two axes have different scales.
        QVERIFY(std::abs(parts[0].mid(2).toDouble() - plot->xAxis->pixelToCoord(at.x())) < 0.5);
        QVERIFY(std::abs(parts[1].mid(2).toDouble() - plot->yAxis->pixelToCoord(at.y())) < 1e-5);
        QTest::mouseMove(plot, QPoint(2, 2)); // outside the axes
        QTRY_VERIFY(position->text().isEmpty());
    }

    void the_window_saves_the_file_the_export_writes_data() {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QSize>("window_size"); ///< empty: as the window opens
        // Three endings for two graphs give six rows; the two rows below add the resized windows.
        for (const char* ending : {"png", "pdf", "svg"}) {
            QTest::addRow("Graph #A, %s", ending) << "A" << ending << QSize();
            QTest::addRow("Graph #B, %s", ending) << "B" << ending << QSize();
        }
        // The figure keeps its size in the file whatever size the window has on screen.
        QTest::addRow("a larger window, png") << "B"
                                              << "png" << QSize(1300, 900);
        QTest::addRow("a smaller window, pdf") << "A"
                                               << "pdf" << QSize(700, 500);
    }
    void the_window_saves_the_file_the_export_writes() {
        QFETCH(QString, graph);
        QFETCH(QString, ending);
        QFETCH(QSize, window_size);
        test::QtUniqueFolder dir;
        const std::string grf =
            std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/qt_refinement.grf";
        const FigureDescription figure = read_graph_figure(
            {grf, graph == "A" ? GraphKind::force : GraphKind::step, "u", "3", "BEM 012"});

        FigureWindow* window = open(figure);
        // QSize() is -1 by -1 and so not valid, which leaves the window as it opened.
        if (window_size.isValid()) {
            window->resize(window_size);
            // The layout passes the new size on to the plot only with later events, so this waits
            // for it. It also proves that the plot on screen really differs from the figure size,
            // without which the row would test nothing.
            QTRY_VERIFY(window->plot()->size() != window->plot()->figure_size());
            window->plot()->replot();
        }
        const QString saved = dir.file_path("saved." + ending);
        platform().picked_save_file = SavePick{saved, QString()};
        QTest::keyClick(window, Qt::Key_S);
        platform().picked_save_file.reset();
        // Asks for no error box at all, so it relies on earlier cases having left none on record.
        QVERIFY(platform().of_kind(FakePlatform::Kind::error).empty());

        // What `export` does: the plot alone, never shown, without a window or a platform.
        const QString exported = dir.file_path("exported." + ending);
        {
            // The format is picked by the ending of the file name, which here is always one of the
            // three in the table, so there is a value to dereference.
            FigurePlot drawn(figure);
            write_figure(drawn, exported, *figure_format_of(exported.toStdString()));
        }

        const QByteArray a = contents(saved), b = contents(exported);
        // Guards the comparison below: two files that could not be read would both be empty and so
        // equal.
        QVERIFY(a.size() > 1000);
        // PDF measures in points, 72 to the inch: 10 * 72 = 720 and 6 * 72 = 432. Only this format
        // needs its dates and ids removed; the other two must agree byte for byte.
        if (ending == "pdf") {
            // 10 by 6 inches
            QVERIFY(QString::fromLatin1(a).contains(
                QRegularExpression(R"(/MediaBox \[0 0 720(\.0+)? 432(\.0+)?\])")));
            QCOMPARE(without_dates(a), without_dates(b));
        } else {
            QCOMPARE(a, b);
        }
        if (ending == "png")
            QCOMPARE(QImage(saved).size(), QSize(1000, 600));
    }

    void every_text_fits_its_widget() {
        auto* window = new FigureWindow(rising_figure(), platform());
        window->set_status("87 rows · read 12:07:46");
        window->set_verdict(
            "Initial increments up to 90 % of the load (9 increments, 47 iterations); refinement "
            "of the last increment: 40 steps between 85 % and 87.5 %, the last one converged.");
        present_figure(*window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(runs_at_requested_scale(*window),
                 qPrintable(QString::number(window->devicePixelRatioF())));
        const QStringList clipped = clipped_texts(*window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        // The whole window, verdict line included, lies on the screen's free area wherever
        // the figure's width fits it (the offscreen platform's own screen is narrower).
        const QRect free_area = window->screen()->availableGeometry();
        // frameGeometry() takes in the title bar and borders, which geometry() leaves out, and
        // they have to fit on the screen too.
        const QRect frame = window->frameGeometry();
        // Printed when one of the checks below fails, as the result depends on the screen the test
        // runs on.
        const QString sizes = QString("window %1,%2 %3x%4, plot %5x%6, free area %7x%8")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(window->plot()->width())
                                  .arg(window->plot()->height())
                                  .arg(free_area.width())
                                  .arg(free_area.height());
        if (frame.width() <= free_area.width())
            QVERIFY2(free_area.contains(frame), qPrintable(sizes));
        const QWidget* verdict = window->findChild<QLabel*>("verdict_label");
        QVERIFY(
            window->rect().contains(QRect(verdict->mapTo(window, QPoint(0, 0)), verdict->size())));
        // The figure keeps its 10 by 6 inches wherever the screen has the room; on a lower
        // one the plot gives up only the height that is missing.
        QVERIFY2(window->plot()->width() == 1000, qPrintable(sizes));
        // Less than 600 is accepted only if the frame already fills the whole free height, so a
        // plot that shrinks with room to spare still fails.
        QVERIFY2(window->plot()->height() == 600 || frame.height() == free_area.height(),
                 qPrintable(sizes));
    }

    void the_save_button_writes_a_1000_by_600_png_at_any_screen_scale() {
        // Through the toolbar's save as the user saves (Ctrl+S, the picker's answer): the
        // file holds the figure at 100 dpi, not the screen's device pixels.
        test::QtUniqueFolder dir;
        FigureWindow* window = open(rising_figure());
        platform().picked_save_file =
            SavePick{dir.file_path("saved.png"), "Portable Network Graphics (*.png)"};
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        platform().picked_save_file.reset();
        const QImage png(dir.file_path("saved.png"));
        QCOMPARE(png.size(), QSize(1000, 600));
        // With a ratio of 1 the 1000 by 600 are plain image pixels; a file marked with the
        // screen's scale would be shown smaller.
        QCOMPARE(png.devicePixelRatio(), 1.0);
    }

    void closing_deletes_the_window() {
        // QPointer turns null when its object is destroyed, so the check below never touches a
        // deleted window.
        QPointer<FigureWindow> window = open(rising_figure());
        window->close();
        // Polls with the event loop running, because the deletion may come only after close() has
        // returned.
        QTRY_VERIFY(window.isNull());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FigureWindowTest)
#include "figure_window_test.moc"
