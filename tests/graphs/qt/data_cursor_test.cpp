#include "graphs/core/comparison.h"
#include "graphs/core/graph_request.h"
#include "graphs/qt/figure/data_cursor.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/window/comparison_window.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/graph_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_tree.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <qcustomplot.h>

#include <memory>
#include <string>

using namespace convdiag;

namespace {

// SCIA Engineer's nine columns with CR LF and a blank line: the rows' lines are not their
// numbers.
constexpr std::string_view grf = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n"
                                 "4000001;1;1;1;1;u;10;0.00040180;1187\r\n"
                                 "4000001;2;1;1;1;fi;10;0.00007615;312\r\n"
                                 "\r\n"
                                 "4000001;3;2;1;2;u;10;0.00044198;1187\r\n"
                                 "4000001;5;3;2;1;u;20;0.0009;1187\r\n"
                                 "4000001;7;4;2;2;u;20;0.0010;1188\r\n"
                                 "4000001;9;5;3;1;u;15;0.0008;1187\r\n";

/// The row a followed file gains.
constexpr std::string_view appended = "4000001;11;6;3;2;u;17.5;0.0011;1190\r\n";

/// Returns line `number` of the fixture with the appended row, and its fields split at ';'
/// (it holds no quotes).
QStringList fields_of_line(int number) {
    const std::string bytes = std::string(grf) + std::string(appended);
    return QString::fromStdString(bytes).split("\r\n").at(number - 1).split(';');
}

/// What the cursor must say of the row on `line`, made from the file's own bytes: the part,
/// the five columns it names first, the others in the file's order, the level's iterations
/// and the line.
QString expected_text(int line, const QString& part, const QString& iterations) {
    const QStringList header = fields_of_line(1), cells = fields_of_line(line);
    QStringList out{part};
    const QStringList first{"STEP", "ITER", "PERCENT_FORCE", "VALUE", "NODE"};
    for (const QString& name : first)
        out << name + ": " + cells.at(header.indexOf(name));
    for (int i = 0; i < header.size(); ++i)
        if (!first.contains(header.at(i)))
            out << header.at(i) + ": " + cells.at(i);
    if (!iterations.isEmpty())
        out << "Iterations at this level: " + iterations;
    out << QString("Line %1 of the file").arg(line);
    return out.join('\n');
}

FigureWindow* ready(FigureWindow* window) {
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("figure window not active");
    window->plot()->replot();
    return window;
}

QPoint pixel_of(FigureWindow* window, double x, double y) {
    const QCustomPlot* plot = window->plot();
    return QPoint(qRound(plot->xAxis->coordToPixel(x)), qRound(plot->yAxis->coordToPixel(y)));
}

void click(FigureWindow* window, QPoint at) {
    QTest::mouseClick(window->plot(), Qt::LeftButton, Qt::NoModifier, at);
}

/// Counts the pixels of a pinned box's fill in a PNG file.
int box_pixels(const QByteArray& png) {
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 255, 225);
    return count;
}

} // namespace

class DataCursorTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        // By guarded pointers: a window takes its tooltip with it.
        QList<QPointer<FigureWindow>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* figure = qobject_cast<FigureWindow*>(w))
                windows << figure;
        for (const QPointer<FigureWindow>& w : windows)
            delete w.data();
    }

    void near_a_point_the_tooltip_gives_its_row() {
        test::TempTree tree;
        FakePlatform platform;
        const std::string path = tree.file("a.grf", grf);
        FigureWindow* a =
            ready(open_graph_window({path, GraphKind::force, "u", "1", "X"}, platform));
        const DataCursor& cursor = a->data_cursor();
        // A few pixels off is still the point; the level 20 % took two iterations.
        QTest::mouseMove(a->plot(), pixel_of(a, 20, 0.0010) + QPoint(3, -2));
        const QString row = expected_text(7, "Initial increments", "2");
        QCOMPARE(cursor.hover_text(), row);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains("Line 7 of the file"));
        // The refinement, in Graph #B, where no level is told. The mouse goes to the window
        // in front, so the first goes.
        delete a;
        FigureWindow* b =
            ready(open_graph_window({path, GraphKind::step, "u", "1", "X"}, platform));
        QTest::mouseMove(b->plot(), pixel_of(b, 5, 0.0008));
        QCOMPARE(b->data_cursor().hover_text(),
                 expected_text(8, "Refinement of the last increment", ""));
        // Away from every point the tooltip goes.
        QTest::mouseMove(b->plot(), pixel_of(b, 4.5, 0.0008) + QPoint(0, 30));
        QCOMPARE(b->data_cursor().hover_text(), QString());
    }

    void a_click_pins_the_box_into_the_saved_figure_until_taken_away() {
        test::TempTree tree;
        FakePlatform platform;
        const std::string path = tree.file("a.grf", grf);
        FigureWindow* w =
            ready(open_graph_window({path, GraphKind::force, "u", "1", "X"}, platform));
        const QByteArray before = figure_file(*w->plot(), FigureFormat::png);
        QCOMPARE(box_pixels(before), 0);
        const QPoint point = pixel_of(w, 20, 0.0009);
        // Hovering draws nothing in the figure.
        QTest::mouseMove(w->plot(), point);
        QVERIFY(!w->data_cursor().hover_text().isEmpty());
        QCOMPARE(figure_file(*w->plot(), FigureFormat::png), before);

        click(w, point);
        QCOMPARE(w->data_cursor().pinned_texts(),
                 QStringList{expected_text(6, "Initial increments", "2")});
        QVERIFY(box_pixels(figure_file(*w->plot(), FigureFormat::png)) > 500);
        // A vector file holds the box's text as text.
        QVERIFY(figure_file(*w->plot(), FigureFormat::svg).contains("Line 6 of the file"));
        // Save writes it too.
        platform.picked_save_file = SavePick{QString::fromStdString(tree.path("saved.png")), {}};
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QFile saved(QString::fromStdString(tree.path("saved.png")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(box_pixels(saved.readAll()) > 500);

        // A second click on the box takes it away; so does a second click on its point.
        click(w, w->data_cursor().pinned_box(0).center().toPoint());
        QVERIFY(w->data_cursor().pinned_texts().isEmpty());
        click(w, point);
        click(w, pixel_of(w, 10, 0.00044198));
        QCOMPARE(w->data_cursor().pinned_texts().size(), 2);
        click(w, point);
        QCOMPARE(w->data_cursor().pinned_texts(),
                 QStringList{expected_text(5, "Initial increments", "2")});
        // Esc takes every box away, and the figure is as before.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->data_cursor().pinned_texts().isEmpty());
        QCOMPARE(figure_file(*w->plot(), FigureFormat::png), before);

        // While the mouse pans, a click pins nothing.
        QTest::keyClick(w, Qt::Key_P);
        click(w, point);
        QVERIFY(w->data_cursor().pinned_texts().isEmpty());
    }

    void a_followed_file_tells_the_rows_it_gained() {
        test::TempTree tree;
        FakePlatform platform;
        const std::string path = tree.file("a.grf", grf);
        FigureWindow* w =
            ready(open_graph_window({path, GraphKind::force, "u", "1", "X"}, platform));
        click(w, pixel_of(w, 20, 0.0009));
        w->follow_action()->trigger();
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::Append));
        file.write(appended.data(), qint64(appended.size()));
        file.close();
        QTRY_COMPARE(w->data_cursor().text_at(pixel_of(w, 17.5, 0.0011)),
                     expected_text(9, "Refinement of the last increment", "2"));
        // The box pinned before stays, with its row.
        QCOMPARE(w->data_cursor().pinned_texts(),
                 QStringList{expected_text(6, "Initial increments", "2")});
    }

    void in_a_comparison_the_box_names_the_analysis() {
        test::TempTree tree;
        FakePlatform platform;
        ComparisonRequest request;
        request.project_order = "1";
        // The same rows twice: the analysis drawn last lies on top.
        request.files = {{tree.file("a.grf", grf), "BEM 012", "", ""},
                         {tree.file("b.grf", grf), "NC 101", "", ""}};
        FigureWindow* w = ready(open_comparison_window(request, platform));
        QTest::mouseMove(w->plot(), pixel_of(w, 15, 0.0008));
        QCOMPARE(w->data_cursor().hover_text(),
                 "NC 101\n" + expected_text(8, "Refinement of the last increment", "1"));
        click(w, pixel_of(w, 15, 0.0008));
        QVERIFY(w->data_cursor().pinned_texts().value(0).startsWith("NC 101\n"));
    }

    void the_figure_keys_close_fill_the_screen_and_copy() {
        test::TempTree tree;
        FakePlatform platform;
        const std::string path = tree.file("a.grf", grf);
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Q), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
            QPointer<FigureWindow> w =
                ready(open_graph_window({path, GraphKind::force, "u", "1", "X"}, platform));
            QTest::keyClick(w.data(), key.key(), key.keyboardModifiers());
            QTRY_VERIFY(w.isNull());
        }

        FigureWindow* w =
            ready(open_graph_window({path, GraphKind::force, "u", "1", "X"}, platform));
        QTest::keyClick(w, Qt::Key_F);
        QVERIFY(w->isFullScreen());
        QTest::keyClick(w, Qt::Key_F);
        QVERIFY(!w->isFullScreen());

        // Ctrl+C puts on the clipboard what Save writes, with a pinned box.
        click(w, pixel_of(w, 20, 0.0009));
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(platform.copied_images.size(), std::size_t{1});
        platform.picked_save_file = SavePick{QString::fromStdString(tree.path("saved.png")), {}};
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        const QImage saved(QString::fromStdString(tree.path("saved.png")));
        QCOMPARE(platform.copied_images.front().convertToFormat(QImage::Format_ARGB32),
                 saved.convertToFormat(QImage::Format_ARGB32));

        // The toolbar tells the keys.
        auto* copy = w->findChild<QAction*>("copy_action");
        QVERIFY(copy && copy->toolTip().contains("Ctrl+C"));
        const QString keys = w->findChild<QToolBar*>()->toolTip();
        for (const char* each : {"g grid", "f full screen", "q or Ctrl+W close", "Esc"})
            QVERIFY2(keys.contains(each), each);
    }
};

QTEST_MAIN(DataCursorTest)
#include "data_cursor_test.moc"
