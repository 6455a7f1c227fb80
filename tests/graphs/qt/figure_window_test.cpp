#include "graphs/qt/figure_window.h"
#include "graphs/qt/point_labels.h"
#include "tests/support/fake_platform.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include <cmath>
#include <limits>

using namespace convdiag;

namespace {

/// A figure whose one series rises from the lower left to the upper right, with one
/// label at each point.
FigureDescription rising_figure(int points = 20) {
    FigureDescription f;
    SeriesPart part{"Initial increments only", {0, 128, 0}, LineStyle::solid, {}, {}};
    for (int i = 0; i < points; ++i) {
        part.x.push_back(10.0 * i);
        part.y.push_back(0.001 * i);
        PointLabel label;
        label.x = part.x.back();
        label.y = part.y.back();
        label.text = std::to_string(i % 3 + 1);
        label.arrow = true;
        f.labels.push_back(label);
    }
    f.parts = {part};
    f.legend = {{part.name, part.colour, LineStyle::solid},
                {"A note", std::nullopt, LineStyle::solid}};
    f.x_label = "x";
    f.y_label = "y";
    f.title = "Rising";
    return f;
}

/// What the figure windows' save pickers and boxes go through.
FakePlatform& platform() {
    static FakePlatform fake;
    return fake;
}

/// Shows `figure` and waits until it can take keys and has been drawn.
FigureWindow* open(const FigureDescription& figure) {
    FigureWindow* window = show_figure(figure, platform());
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("figure window not active");
    window->plot()->replot();
    return window;
}

void wheel(QCustomPlot* plot, QPoint at, int steps) {
    QWheelEvent event(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &event);
    QTest::qWait(0); // the view is recorded once QCustomPlot has handled the wheel
}

QPoint axes_centre(FigureWindow* window) {
    return window->plot()->axisRect()->rect().center();
}

/// Counts the near-black pixels (label text, not the coloured series) inside `area`.
int black_pixels(FigureWindow* window, QRect area) {
    const QImage image = window->plot()->toPixmap().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QRgb p = image.pixel(x, y); qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80)
                ++count;
    return count;
}

bool same_view(const FigureView& a, const FigureView& b) {
    return qFuzzyCompare(a.x_lower, b.x_lower) && qFuzzyCompare(a.x_upper, b.x_upper) &&
           qFuzzyCompare(a.y_lower, b.y_lower) && qFuzzyCompare(a.y_upper, b.y_upper);
}

} // namespace

class FigureWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FigureWindow*>(w))
                delete w;
    }

    void the_home_view_leaves_five_percent_beyond_the_data_data() {
        QTest::addColumn<QVector<double>>("x");
        QTest::addColumn<QVector<double>>("y");
        QTest::addColumn<QVector<double>>("expected"); // x_lower, x_upper, y_lower, y_upper
        QTest::addRow("spread") << QVector<double>{10, 30, 20} << QVector<double>{-1, 1, 0}
                                << QVector<double>{9, 31, -1.1, 1.1};
        QTest::addRow("one point") << QVector<double>{50} << QVector<double>{0.002}
                                   << QVector<double>{47.5, 52.5, 0.0019, 0.0021};
        QTest::addRow("at zero") << QVector<double>{0, 0} << QVector<double>{0, 0}
                                 << QVector<double>{-0.05, 0.05, -0.05, 0.05};
        QTest::addRow("no points")
            << QVector<double>{} << QVector<double>{} << QVector<double>{0, 1, 0, 1};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addRow("not a number skipped")
            << QVector<double>{0, nan, 100} << QVector<double>{1, 5, 2}
            << QVector<double>{-5, 105, 0.8, 5.2};
    }
    void the_home_view_leaves_five_percent_beyond_the_data() {
        QFETCH(QVector<double>, x);
        QFETCH(QVector<double>, y);
        QFETCH(QVector<double>, expected);
        FigureDescription f;
        f.parts.push_back(
            {"p", {0, 0, 255}, LineStyle::solid, {x.begin(), x.end()}, {y.begin(), y.end()}});
        const FigureView v = home_view(f);
        QVERIFY(same_view(v, {expected[0], expected[1], expected[2], expected[3]}));
    }

    void a_window_is_sized_in_inches_and_numbered() {
        FigureWindow* first = open(rising_figure());
        FigureWindow* second = open(rising_figure());
        QCOMPARE(first->plot()->size(), QSize(1000, 600));
        QVERIFY(first->windowTitle().startsWith("Figure "));
        const int n = first->windowTitle().mid(7).toInt();
        QCOMPARE(second->windowTitle(), QString("Figure %1").arg(n + 1));
        QVERIFY(same_view(first->view(), home_view(rising_figure())));

        FigureDescription wide = rising_figure();
        wide.width_in = 8;
        wide.height_in = 4;
        QCOMPARE(open(wide)->plot()->size(), QSize(800, 400));
    }

    void the_legend_keeps_out_of_the_data_and_follows_the_view() {
        FigureWindow* window = open(rising_figure());
        // The line ends in the upper right, so the legend takes the upper left.
        QCOMPARE(window->legend_location(), LegendLocation::upper_left);
        const QRect axes = window->plot()->axisRect()->rect();
        const QRect legend = window->plot()->legend->outerRect();
        QVERIFY(axes.contains(legend));
        QVERIFY(legend.left() - axes.left() < 15 && legend.top() - axes.top() < 15);

        // Moved so the data lies in the lower left only, the upper right is free again.
        FigureView v = window->view();
        window->show_view(
            {v.x_lower + 0.5 * (v.x_upper - v.x_lower), v.x_upper + 0.5 * (v.x_upper - v.x_lower),
             v.y_lower + 0.5 * (v.y_upper - v.y_lower), v.y_upper + 0.5 * (v.y_upper - v.y_lower)});
        window->plot()->replot();
        QCOMPARE(window->legend_location(), LegendLocation::upper_right);
        QVERIFY(window->plot()->legend->outerRect().right() > axes.center().x());

        // Labels count as well as lines: a label box reaching into a free corner moves
        // the legend on: the upper left holds only a label, the lower right nothing.
        FigureDescription f;
        f.parts.push_back({"p", {0, 0, 255}, LineStyle::solid, {0, 100}, {0, 100}});
        f.legend.push_back({"p", Rgb{0, 0, 255}, LineStyle::solid});
        PointLabel label{
            2, 98, "a long label standing in the upper left corner", 5, 5, HAlign::left, 10, false};
        f.labels.push_back(label);
        QCOMPARE(open(f)->legend_location(), LegendLocation::lower_right);
    }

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
        QVERIFY(zoomed.x_upper - zoomed.x_lower < home.x_upper - home.x_lower);
        QVERIFY(zoomed.y_upper - zoomed.y_lower < home.y_upper - home.y_lower);
        wheel(window->plot(), axes_centre(window), 1); // the same run of wheel steps
        const FigureView zoomed_more = window->view();

        QTest::keyClick(window, Qt::Key(home_key));
        QVERIFY(same_view(window->view(), home));
        QTest::keyClick(window, Qt::Key(back_key));
        QVERIFY(same_view(window->view(), zoomed_more));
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

        QVERIFY(!plot->interactions().testFlag(QCP::iRangeDrag));
        QVERIFY(plot->interactions().testFlag(QCP::iRangeZoom)); // the wheel always zooms
        QTest::keyClick(window, Qt::Key_P);
        QVERIFY(window->panning() && plot->interactions().testFlag(QCP::iRangeDrag));
        QTest::keyClick(window, Qt::Key_O);
        QVERIFY(window->zooming() && !window->panning());
        QCOMPARE(plot->selectionRectMode(), QCP::srmZoom);
        QVERIFY(!plot->interactions().testFlag(QCP::iRangeDrag));
        QTest::keyClick(window, Qt::Key_O);
        QVERIFY(!window->zooming() && !window->panning());
        QCOMPARE(plot->selectionRectMode(), QCP::srmNone);
    }

    void dragging_pans_and_zooms_to_a_rectangle() {
        FigureWindow* window = open(rising_figure());
        QCustomPlot* plot = window->plot();
        const FigureView home = window->view();
        const QPoint c = axes_centre(window);

        QTest::keyClick(window, Qt::Key_P);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseMove(plot, c + QPoint(50, 0));
        QTest::mouseMove(plot, c + QPoint(100, 0));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, c + QPoint(100, 0));
        QTest::qWait(0);
        const FigureView panned = window->view();
        const double per_pixel = (home.x_upper - home.x_lower) / plot->axisRect()->width();
        QVERIFY(std::abs((home.x_lower - panned.x_lower) - 100 * per_pixel) < 2 * per_pixel);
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
        const QPoint at = plot->axisRect()->rect().topLeft() + QPoint(1, 1) +
                          QPoint(plot->axisRect()->width() / 2, plot->axisRect()->height() / 2);
        QTest::mouseMove(plot, at);
        QTRY_VERIFY(!position->text().isEmpty());
        const QStringList parts = position->text().split("  ");
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts[0].startsWith("x=") && parts[1].startsWith("y="));
        QVERIFY(std::abs(parts[0].mid(2).toDouble() - plot->xAxis->pixelToCoord(at.x())) < 0.5);
        QVERIFY(std::abs(parts[1].mid(2).toDouble() - plot->yAxis->pixelToCoord(at.y())) < 1e-5);
        QTest::mouseMove(plot, QPoint(2, 2)); // outside the axes
        QTRY_VERIFY(position->text().isEmpty());
    }

    void labels_are_drawn_only_where_their_point_is_in_view() {
        FigureDescription f;
        f.parts.push_back({"p", {0, 0, 255}, LineStyle::solid, {0, 100}, {0, 100}});
        PointLabel label{50, 50, "8888\n8888", 5, 5, HAlign::center, 9, false};
        f.labels.push_back(label);
        FigureWindow* window = open(f);
        QCOMPARE(window->labels().size(), std::size_t(1));
        QCustomPlot* plot = window->plot();
        // The label stands up and to the right of its point, which lies on the line.
        const QPoint at(qRound(plot->xAxis->coordToPixel(50)),
                        qRound(plot->yAxis->coordToPixel(50)));
        const QRect beside_the_line(at.x() - 12, at.y() - 22, 40, 30);
        QVERIFY(black_pixels(window, beside_the_line) > 30);

        window->show_view({200, 300, 0, 100});
        plot->replot();
        const QPoint gone(qRound(plot->xAxis->coordToPixel(50)),
                          qRound(plot->yAxis->coordToPixel(50)));
        QVERIFY(gone.x() < plot->axisRect()->left() - 100);
        QCOMPARE(black_pixels(window, plot->axisRect()->rect().adjusted(2, 2, -2, -2)), 0);
    }

    void save_writes_png_svg_and_pdf() {
        QTemporaryDir dir;
        FigureDescription f = rising_figure();
        f.labels[5].text = "unique label";
        FigureWindow* window = open(f);

        QVERIFY(!save_figure(*window, dir.filePath("figure.png")));
        const QImage png(dir.filePath("figure.png"));
        QCOMPARE(png.size(), QSize(1000, 600));

        QVERIFY(!save_figure(*window, dir.filePath("figure.SVG")));
        QFile svg(dir.filePath("figure.SVG"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svg_text = svg.readAll();
        QVERIFY(svg_text.startsWith("<?xml"));
        // Text stays text in a vector file.
        QVERIFY(svg_text.contains("unique label"));
        QVERIFY(svg_text.contains("Rising"));

        QVERIFY(!save_figure(*window, dir.filePath("figure.pdf")));
        QFile pdf(dir.filePath("figure.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 1000);

        // A name without an ending is written as PNG.
        QVERIFY(!save_figure(*window, dir.filePath("plain")));
        QVERIFY(!QImage(dir.filePath("plain.png")).isNull());
    }

    void a_zoomed_svg_keeps_lines_and_labels_inside_the_axes() {
        // SVG files from Qt carry no clip paths, so what lies outside must not be written.
        QTemporaryDir dir;
        FigureDescription f = rising_figure(40);
        for (PointLabel& label : f.labels)
            label.text = "####";
        FigureWindow* window = open(f);
        // Points 10 to 25 of the line are in view; point 9 lies just left of the frame,
        // with its label reaching in.
        window->show_view({92, 255, 0.008, 0.026});
        window->plot()->replot();
        const QString path = dir.filePath("zoomed.svg");
        QVERIFY(!save_figure(*window, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());

        QCOMPARE(svg.count("####"), 16);
        const QRectF axes =
            QRectF(window->plot()->axisRect()->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        int green_vertices = 0;
        for (const QString& group : svg.split("<g ")) {
            if (!group.contains("stroke=\"#008000\""))
                continue;
            const QRegularExpression points("points=\"([^\"]*)\"");
            for (const QRegularExpressionMatch& m : points.globalMatch(group)) {
                for (const QString& pair : m.captured(1).split(' ', Qt::SkipEmptyParts)) {
                    const QStringList xy = pair.split(',');
                    QVERIFY2(axes.contains(xy[0].toDouble(), xy[1].toDouble()), qPrintable(pair));
                    ++green_vertices;
                }
            }
        }
        QVERIFY(green_vertices >= 2);
    }

    void save_reports_what_it_cannot_write() {
        QTemporaryDir dir;
        FigureWindow* window = open(rising_figure());
        const std::optional<QString> unknown = save_figure(*window, dir.filePath("figure.bmpx"));
        QVERIFY(unknown && unknown->contains(".png"));
        QVERIFY(!QFile::exists(dir.filePath("figure.bmpx")));
        for (const char* name :
             {"missing/figure.png", "missing/figure.svg", "missing/figure.pdf"}) {
            const std::optional<QString> failed = save_figure(*window, dir.filePath(name));
            QVERIFY2(failed && failed->startsWith("Could not write the file:\n"), name);
        }
    }

    void closing_deletes_the_window() {
        QPointer<FigureWindow> window = open(rising_figure());
        window->close();
        QTRY_VERIFY(window.isNull());
    }
};

QTEST_MAIN(FigureWindowTest)
#include "figure_window_test.moc"
