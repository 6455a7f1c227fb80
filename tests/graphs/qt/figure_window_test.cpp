#include "graphs/core/graph_request.h"
#include "graphs/qt/figure_export.h"
#include "graphs/qt/figure_legend.h"
#include "graphs/qt/figure_plot.h"
#include "graphs/qt/figure_window.h"
#include "graphs/qt/point_labels.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_fit.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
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

/// Returns the bytes of a file.
QByteArray contents(const QString& path) {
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
    text.replace(QRegularExpression(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate ()");
    for (const char* tag : {"xmp:CreateDate", "xmp:ModifyDate", "xmp:MetadataDate"})
        text.replace(QRegularExpression(QString("<%1>[^<]*</%1>").arg(tag)),
                     QString("<%1/>").arg(tag));
    text.replace(QRegularExpression("uuid:[0-9a-fA-F-]{36}"), "uuid:");
    text.replace(QRegularExpression(R"(/ID \[<[0-9a-fA-F]*> <[0-9a-fA-F]*>\])"), "/ID []");
    return text.toLatin1();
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
        QCOMPARE(window->plot()->size(), QSize(1000, 600));
        auto* verdict_label = window->findChild<QLabel*>("verdict_label");
        const QRect shown(verdict_label->mapTo(window, QPoint(0, 0)), verdict_label->size());
        const QRect plot(window->plot()->mapTo(window, QPoint(0, 0)), window->plot()->size());
        QVERIFY(shown.top() > plot.bottom());
        QVERIFY(shown.bottom() < window->height());
        if (!verdict.isEmpty())
            QVERIFY(verdict_label->height() >=
                    verdict_label->heightForWidth(verdict_label->width()));
    }

    void sizes_in_points_are_taken_at_a_hundred_dots_per_inch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addRow("tick labels") << "ticks" << 10.0;
        QTest::addRow("axis label") << "axis" << 10.0;
        QTest::addRow("legend") << "legend" << 10.0;
    }
    void sizes_in_points_are_taken_at_a_hundred_dots_per_inch() {
        QFETCH(QString, text);
        QFETCH(double, points);
        FigureWindow* window = open(rising_figure());
        QCustomPlot* plot = window->plot();
        const QFont font = text == "ticks"  ? plot->xAxis->tickLabelFont()
                           : text == "axis" ? plot->xAxis->labelFont()
                                            : plot->legend->font();
        // 10 points are 13.9 pixels on a 100-dpi figure, whatever the screen's resolution.
        const double pixels = font.pointSizeF() * plot->logicalDpiY() / 72;
        QVERIFY2(std::abs(pixels - points * 100 / 72) < 0.01, qPrintable(QString::number(pixels)));
    }

    void legend_rows_keep_the_tails_of_their_letters() {
        FigureDescription f = rising_figure();
        f.legend = {{"Initial increments only", Rgb{0, 128, 0}, LineStyle::solid},
                    {"(yp) Node (top) only", std::nullopt, LineStyle::solid}};
        FigureWindow* window = open(f);
        QCustomPlot* plot = window->plot();
        const QImage drawn = plot->toPixmap().toImage();
        const QRectF ink = QFontMetricsF(plot->legend->font(), plot).tightBoundingRect("lp");
        for (int i = 0; i < plot->legend->itemCount(); ++i) {
            const QRect row = plot->legend->item(i)->rect();
            const double baseline = row.top() + (row.height() - ink.height()) / 2 - ink.top();
            // The same text, drawn where the row draws it but without any clip.
            const QString text = static_cast<LegendRow*>(plot->legend->item(i))->text();
            QImage free(drawn.size(), drawn.format());
            free.fill(Qt::white);
            {
                QPainter painter(&free);
                // As the legend draws: antialiased, which places glyphs on fractional rows.
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setFont(plot->legend->font());
                painter.setPen(Qt::black);
                painter.drawText(QPointF(row.left() + 2.8 * 10 * 100 / 72.0, baseline), text);
            }
            // The lowest row of dark pixels under the text, in both pictures.
            auto lowest = [&](const QImage& image) {
                const int left = qRound(row.left() + 2.8 * 10 * 100 / 72.0);
                for (int y = row.bottom() + 6; y >= row.top(); --y)
                    for (int x = left; x <= row.right(); ++x)
                        if (qGray(image.pixel(x, y)) < 160)
                            return y;
                return -1;
            };
            // Nothing of the tails is cut: the row reaches at least as low as the free text
            // (it may stand a pixel lower, as the plot rounds its layout).
            QVERIFY(lowest(free) > row.center().y());
            QVERIFY2(lowest(drawn) >= lowest(free),
                     qPrintable(QString("%1 < %2").arg(lowest(drawn)).arg(lowest(free))));
        }
    }

    void legend_rows_stand_as_far_apart_as_in_scientific_plots() {
        // Three rows at 10 points and 100 dpi: the reference's rows are 20.5 px apart and
        // its box 67 px high, where the font's full height with leading gave 24 and 77.
        FigureWindow* window = open(rising_figure());
        FigureDescription f = rising_figure();
        f.legend.push_back({"Refinement of the last increment", Rgb{255, 0, 0}, LineStyle::dashed});
        window->set_figure(f);
        QCustomPlot* plot = window->plot();
        plot->replot();
        QCOMPARE(plot->legend->itemCount(), 3);
        const int pitch = plot->legend->item(1)->rect().top() - plot->legend->item(0)->rect().top();
        QVERIFY2(pitch >= 19 && pitch <= 22, qPrintable(QString::number(pitch)));
        QCOMPARE(plot->legend->item(2)->rect().top() - plot->legend->item(1)->rect().top(), pitch);
        const int height = plot->legend->outerRect().height();
        QVERIFY2(height >= 63 && height <= 69, qPrintable(QString::number(height)));
    }

    void the_labels_toggle_hides_and_shows_the_labels() {
        QTemporaryDir dir;
        // No legend: only the labels are black inside the axes.
        FigureDescription f = rising_figure();
        f.labels[5].text = "unique label";
        f.legend.clear();
        FigureWindow* window = open(f);
        QCustomPlot* plot = window->plot();
        const QRect inside = plot->axisRect()->rect().adjusted(2, 2, -2, -2);
        QVERIFY(window->labels_action()->isChecked());
        QVERIFY(window->labels_shown());
        const int with_labels = black_pixels(window, inside);
        QVERIFY(with_labels > 50);

        QTest::keyClick(window, Qt::Key_N);
        QVERIFY(!window->labels_shown());
        QVERIFY(!window->labels_action()->isChecked());
        plot->replot();
        QCOMPARE(black_pixels(window, inside), 0);

        // Saving writes what the window shows.
        QVERIFY(!save_figure(*window->plot(), dir.filePath("hidden.png")));
        const QImage png(dir.filePath("hidden.png"));
        int black = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(png.pixel(x, y)) < 60)
                    ++black;
        QCOMPARE(black, 0);
        QVERIFY(!save_figure(*window->plot(), dir.filePath("hidden.svg")));
        QFile svg(dir.filePath("hidden.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(!svg.readAll().contains("unique label"));

        // A new drawing of the grown file keeps them hidden.
        FigureDescription grown = rising_figure(30);
        grown.legend.clear();
        window->set_figure(grown);
        plot->replot();
        QCOMPARE(black_pixels(window, inside), 0);

        window->labels_action()->trigger();
        QVERIFY(window->labels_shown());
        plot->replot();
        QVERIFY(black_pixels(window, inside) > 50);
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

    void a_two_line_label_stands_above_and_right_of_its_point() {
        // Graph #B's label: the node above the load factor, centred 5 points right of and 5
        // points above the point. No series, so only the label is black.
        FigureDescription f;
        f.labels.push_back({0.5, 0.5, "245\n0.1", 5, 5, HAlign::center, 9, false});
        FigureWindow* window = open(f);
        QCustomPlot* plot = window->plot();
        const QPoint at(qRound(plot->xAxis->coordToPixel(0.5)),
                        qRound(plot->yAxis->coordToPixel(0.5)));
        // The load factor's baseline is 5 points (6.9 px) above the point: nothing black
        // reaches down to the marker, which is 3 points (4.2 px) in radius.
        const QRect under_the_baseline(at.x() - 30, at.y() - 5, 60, 30);
        QCOMPARE(black_pixels(window, under_the_baseline), 0);
        // Both lines stand above: the load factor in the 13 px above its baseline, the node
        // above that, centred on 6.9 px right of the point.
        const int place_x = at.x() + 7;
        const QRect load_factor(place_x - 12, at.y() - 7 - 10, 24, 11);
        const QRect node(place_x - 15, at.y() - 7 - 10 - 14, 30, 14);
        QVERIFY(black_pixels(window, load_factor) > 15);
        QVERIFY(black_pixels(window, node) > 20);
        // And nothing else near the point: all of it stands in the label's own box (with
        // room for the wider fonts of other systems), above the load factor's baseline.
        QCOMPARE(black_pixels(window, QRect(at.x() - 60, at.y() - 60, 120, 120)),
                 black_pixels(window, QRect(place_x - 25, at.y() - 45, 50, 40)));
    }

    void every_iteration_label_has_its_arrow_data() {
        QTest::addColumn<QString>("text");
        QTest::addRow("1") << "1";
        QTest::addRow("9") << "9";
        QTest::addRow("10") << "10";
        QTest::addRow("12") << "12";
        QTest::addRow("100") << "100";
    }
    void every_iteration_label_has_its_arrow() {
        QFETCH(QString, text);
        FigureDescription f;
        f.labels.push_back({0.5, 0.5, text.toStdString(), 5, 5, HAlign::left, 10, true});
        FigureWindow* window = open(f);
        window->toggle_grid(); // the grid is gray too
        QCustomPlot* plot = window->plot();
        const QPoint at(qRound(plot->xAxis->coordToPixel(0.5)),
                        qRound(plot->yAxis->coordToPixel(0.5)));
        const QImage image = plot->toPixmap().toImage();
        // The gray arrow, between the point and the text's lower-left corner 5 points right
        // of and above the point, under the text's baseline.
        int gray = 0, lowest_x = 1000;
        for (int y = at.y() - 5; y <= at.y() + 2; ++y)
            for (int x = at.x() - 2; x <= at.x() + 9; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAbs(qRed(p) - qGreen(p)) < 8 && qAbs(qGreen(p) - qBlue(p)) < 8 &&
                    qGray(p) > 90 && qGray(p) < 225) {
                    ++gray;
                    lowest_x = std::min(lowest_x, x);
                }
            }
        QVERIFY2(gray >= 6, qPrintable(QString::number(gray)));
        // Its head comes within 2 points (2.8 px) of the point.
        QVERIFY2(lowest_x <= at.x() + 3, qPrintable(QString::number(lowest_x - at.x())));
    }

    void labels_of_points_in_view_run_past_the_frame() {
        // The topmost point of a home view lies 5 % of the data span below the frame, so its
        // two-line label reaches above the frame. No title: only the label is black there.
        FigureDescription f;
        f.parts.push_back({"p", {0, 0, 255}, LineStyle::solid, {0, 100}, {0, 100}});
        f.labels.push_back({100, 100, "8888\n8888", 5, 5, HAlign::center, 9, false});
        // A point just left of the frame, whose label would reach in, shows no label.
        f.labels.push_back({-6, 50, "8888\n8888", 5, 5, HAlign::center, 9, false});
        FigureWindow* window = open(f);
        QCustomPlot* plot = window->plot();
        const QRect axes = plot->axisRect()->rect();
        const int x = qRound(plot->xAxis->coordToPixel(100));
        const QRect above_the_frame(x - 20, axes.top() - 15, 50, 14);
        QVERIFY(black_pixels(window, above_the_frame) > 10);
        const int left = qRound(plot->xAxis->coordToPixel(-6));
        QVERIFY(left < axes.left());
        QCOMPARE(black_pixels(window, QRect(axes.left() + 2, axes.center().y() - 40, 40, 40)), 0);
    }

    void save_writes_png_svg_and_pdf() {
        QTemporaryDir dir;
        FigureDescription f = rising_figure();
        f.labels[5].text = "unique label";
        FigureWindow* window = open(f);

        QVERIFY(!save_figure(*window->plot(), dir.filePath("figure.png")));
        const QImage png(dir.filePath("figure.png"));
        QCOMPARE(png.size(), QSize(1000, 600));

        QVERIFY(!save_figure(*window->plot(), dir.filePath("figure.SVG")));
        QFile svg(dir.filePath("figure.SVG"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svg_text = svg.readAll();
        QVERIFY(svg_text.startsWith("<?xml"));
        // Text stays text in a vector file.
        QVERIFY(svg_text.contains("unique label"));
        QVERIFY(svg_text.contains("Rising"));

        QVERIFY(!save_figure(*window->plot(), dir.filePath("figure.pdf")));
        QFile pdf(dir.filePath("figure.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 1000);

        // A name without an ending is written as PNG.
        QVERIFY(!save_figure(*window->plot(), dir.filePath("plain")));
        QVERIFY(!QImage(dir.filePath("plain.png")).isNull());
    }

    void the_png_is_the_one_qcustomplot_writes() {
        // The PNG is drawn in memory so that its file can be written with every step
        // checked; its bytes stay those of QCustomPlot's own savePng.
        QTemporaryDir dir;
        FigurePlot drawn(rising_figure());
        for (const double dpi : {100.0, 200.0}) {
            const QString path = dir.filePath(QString("qcustomplot %1.png").arg(dpi));
            const QSize size = drawn.figure_size();
            drawn.follow_size(size);
            QVERIFY(drawn.savePng(path, size.width(), size.height(), dpi / 100, -1, qRound(dpi)));
            QCOMPARE(figure_file(drawn, FigureFormat::png, dpi), contents(path));
        }
    }

    void the_window_saves_the_file_the_export_writes_data() {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QSize>("window_size"); ///< empty: as the window opens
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
        QTemporaryDir dir;
        const std::string grf =
            std::string(CONVDIAG_SOURCE_DIR) + "/tests/graphs/data/qt_refinement.grf";
        const FigureDescription figure = read_graph_figure(
            {grf, graph == "A" ? GraphKind::force : GraphKind::step, "u", "3", "BEM 012"});

        FigureWindow* window = open(figure);
        if (window_size.isValid()) {
            window->resize(window_size);
            QTRY_VERIFY(window->plot()->size() != window->plot()->figure_size());
            window->plot()->replot();
        }
        const QString saved = dir.filePath("saved." + ending);
        platform().picked_save_file = SavePick{saved, QString()};
        QTest::keyClick(window, Qt::Key_S);
        platform().picked_save_file.reset();
        QVERIFY(platform().of_kind(FakePlatform::Kind::error).empty());

        // What `export` does: the plot alone, never shown, without a window or a platform.
        const QString exported = dir.filePath("exported." + ending);
        {
            FigurePlot drawn(figure);
            write_figure(drawn, exported, *figure_format_of(exported));
        }

        const QByteArray a = contents(saved), b = contents(exported);
        QVERIFY(a.size() > 1000);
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
        QVERIFY(!save_figure(*window->plot(), path));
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
        const std::optional<QString> unknown =
            save_figure(*window->plot(), dir.filePath("figure.bmpx"));
        QVERIFY(unknown && unknown->contains(".png"));
        QVERIFY(!QFile::exists(dir.filePath("figure.bmpx")));
        for (const char* name :
             {"missing/figure.png", "missing/figure.svg", "missing/figure.pdf"}) {
            const std::optional<QString> failed = save_figure(*window->plot(), dir.filePath(name));
            QVERIFY2(failed && failed->startsWith("Could not write the file:\n"), name);
        }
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
        const QRect frame = window->frameGeometry();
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
        QVERIFY2(window->plot()->height() == 600 || frame.height() == free_area.height(),
                 qPrintable(sizes));
    }

    void the_save_button_writes_a_1000_by_600_png_at_any_screen_scale() {
        // Through the toolbar's save as the user saves (Ctrl+S, the picker's answer): the
        // file holds the figure at 100 dpi, not the screen's device pixels.
        QTemporaryDir dir;
        FigureWindow* window = open(rising_figure());
        platform().picked_save_file =
            SavePick{dir.filePath("saved.png"), "Portable Network Graphics (*.png)"};
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        platform().picked_save_file.reset();
        const QImage png(dir.filePath("saved.png"));
        QCOMPARE(png.size(), QSize(1000, 600));
        QCOMPARE(png.devicePixelRatio(), 1.0);
    }

    void closing_deletes_the_window() {
        QPointer<FigureWindow> window = open(rising_figure());
        window->close();
        QTRY_VERIFY(window.isNull());
    }
};

QTEST_MAIN(FigureWindowTest)
#include "figure_window_test.moc"
