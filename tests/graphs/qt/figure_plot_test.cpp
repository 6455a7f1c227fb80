// The plot of a figure by itself, as the window shows it and the command line writes it:
// sizes at the figure's resolution, the legend's rows and corner, the point labels and
// their arrows.

#include "graphs/qt/figure/figure_plot.h"

#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_legend.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/figure/stamp_grid.h"
#include "tests/graphs/qt/figure_fixture.h"
#include "tests/support/qt_unique_folder.h"

#include <QFile>
#include <QPainter>
#include <QTest>
#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace convdiag;

namespace {

using test::black_pixels;
using test::drawn;
using test::rising_figure;

/// The `u` and `fi` rows of steps `first` to `last` of an analysis that makes increments of
/// eight iterations, 10 % each, and from step `refining_from` on refines the last
/// increment at 25 %. With `varied_nodes` the node of the maximum cycles through three.
QByteArray grf_rows(int first, int last, bool varied_nodes, int refining_from = 1000) {
    QByteArray out;
    for (int step = first; step <= last; ++step) {
        const bool refining = step >= refining_from;
        const int increment = refining ? 99 : (step - 1) / 8 + 1;
        const int iteration = refining ? step - refining_from + 1 : (step - 1) % 8 + 1;
        const double force = refining ? 25 : 10.0 * increment;
        const int node = varied_nodes ? 100 + step % 3 : 101;
        for (const char* par : {"u", "fi"}) {
            const bool u = par[0] == 'u';
            out += QString("4000001;%1;%2;%3;%4;%5;%6;%7;%8\r\n")
                       .arg(2 * step - (u ? 1 : 0))
                       .arg(step)
                       .arg(increment)
                       .arg(iteration)
                       .arg(par)
                       .arg(force)
                       .arg(0.001 * step + 0.0001 * iteration * (u ? 1 : 0.2))
                       .arg(u ? node : 200)
                       .toUtf8();
        }
    }
    return out;
}

/// Each part's name and points, as drawn.
QStringList curve_points(const FigurePlot& plot) {
    QStringList out;
    for (const CurvePart& part : plot.curves().parts()) {
        QString points = QString::fromStdString(part->name) + ":";
        for (std::size_t i = 0; i < part->x.size(); ++i)
            points +=
                QString(" %1/%2,%3").arg(i).arg(part->x[i], 0, 'g', 17).arg(part->y[i], 0, 'g', 17);
        out.push_back(points);
    }
    return out;
}

} // namespace

class FigurePlotTest : public QObject {
    Q_OBJECT

  private slots:
    /// Tick labels read as the numbers they stand for; values of any size give labels an
    /// axis can hold, and values of everyday size keep their plain digits.
    void tick_labels_stay_readable_at_any_magnitude_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("plain"); // the labels in plain digits, or none
        QTest::addRow("displacements") << 0.0 << 0.019 << QStringList{};
        QTest::addRow("percent") << 0.0 << 100.0 << QStringList{"0", "20", "40", "60", "80", "100"};
        QTest::addRow("millions") << 0.0 << 6e6
                                  << QStringList{"0",       "1000000", "2000000", "3000000",
                                                 "4000000", "5000000", "6000000"};
        QTest::addRow("near 1e248") << 1e248 << 9e248 << QStringList{};
        QTest::addRow("negative, near 1e248") << -9e248 << -1e248 << QStringList{};
    }
    void tick_labels_stay_readable_at_any_magnitude() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, plain);
        FigureDescription figure = test::rising_figure(2);
        figure.parts[0].y = {low, high};
        figure.parts[0].x = {low, high};
        figure.labels.clear();
        const std::unique_ptr<FigurePlot> plot = test::drawn(figure);
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
            const QVector<double> ticks = axis->tickVector();
            const QVector<QString> labels = axis->tickVectorLabels();
            QCOMPARE(labels.size(), ticks.size());
            QVERIFY(ticks.size() >= 3);
            for (qsizetype i = 0; i < ticks.size(); ++i) {
                QString label = labels[i];
                QVERIFY2(label.size() <= 10, qPrintable(label));
                bool number = false;
                const double read = label.replace(QChar(0x2212), '-').toDouble(&number);
                QVERIFY2(number, qPrintable(label));
                QVERIFY2(std::abs(read - ticks[i]) <= 1e-9 * std::max(std::abs(high), 1.0),
                         qPrintable(label));
            }
            if (!plain.isEmpty())
                QCOMPARE(QStringList(labels.begin(), labels.end()), plain);
        }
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
        const std::unique_ptr<FigurePlot> figure_plot = drawn(rising_figure());
        QCustomPlot* plot = figure_plot.get();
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
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);
        QCustomPlot* plot = figure_plot.get();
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
        const std::unique_ptr<FigurePlot> figure_plot = drawn(rising_figure());
        FigureDescription f = rising_figure();
        f.legend.push_back({"Refinement of the last increment", Rgb{255, 0, 0}, LineStyle::dashed});
        figure_plot->set_figure(f);
        QCustomPlot* plot = figure_plot.get();
        plot->replot();
        QCOMPARE(plot->legend->itemCount(), 3);
        const int pitch = plot->legend->item(1)->rect().top() - plot->legend->item(0)->rect().top();
        QVERIFY2(pitch >= 19 && pitch <= 22, qPrintable(QString::number(pitch)));
        QCOMPARE(plot->legend->item(2)->rect().top() - plot->legend->item(1)->rect().top(), pitch);
        const int height = plot->legend->outerRect().height();
        QVERIFY2(height >= 63 && height <= 69, qPrintable(QString::number(height)));
    }

    void the_legend_keeps_out_of_the_data_and_follows_the_view() {
        const std::unique_ptr<FigurePlot> figure_plot = drawn(rising_figure());
        // The line ends in the upper right, so the legend takes the upper left.
        QCOMPARE(figure_plot->legend_location(), LegendLocation::upper_left);
        const QRect axes = figure_plot.get()->axisRect()->rect();
        const QRect legend = figure_plot.get()->legend->outerRect();
        QVERIFY(axes.contains(legend));
        QVERIFY(legend.left() - axes.left() < 15 && legend.top() - axes.top() < 15);

        // Moved so the data lies in the lower left only, the upper right is free again.
        FigureView v = figure_plot->view();
        figure_plot->show_view(
            {v.x_lower + 0.5 * (v.x_upper - v.x_lower), v.x_upper + 0.5 * (v.x_upper - v.x_lower),
             v.y_lower + 0.5 * (v.y_upper - v.y_lower), v.y_upper + 0.5 * (v.y_upper - v.y_lower)});
        figure_plot.get()->replot();
        QCOMPARE(figure_plot->legend_location(), LegendLocation::upper_right);
        QVERIFY(figure_plot.get()->legend->outerRect().right() > axes.center().x());

        // Labels count as well as lines: a label box reaching into a free corner moves
        // the legend on: the upper left holds only a label, the lower right nothing.
        FigureDescription f;
        f.parts.push_back({"p", {0, 0, 255}, LineStyle::solid, {0, 100}, {0, 100}});
        f.legend.push_back({"p", Rgb{0, 0, 255}, LineStyle::solid});
        PointLabel label{
            2, 98, "a long label standing in the upper left corner", 5, 5, HAlign::left, 10, false};
        f.labels.push_back(label);
        QCOMPARE(drawn(f)->legend_location(), LegendLocation::lower_right);
    }

    void labels_are_drawn_only_where_their_point_is_in_view() {
        FigureDescription f;
        f.parts.push_back({"p", {0, 0, 255}, LineStyle::solid, {0, 100}, {0, 100}});
        PointLabel label{50, 50, "8888\n8888", 5, 5, HAlign::center, 9, false};
        f.labels.push_back(label);
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);
        QCOMPARE(figure_plot->labels().size(), std::size_t(1));
        QCustomPlot* plot = figure_plot.get();
        // The label stands up and to the right of its point, which lies on the line.
        const QPoint at(qRound(plot->xAxis->coordToPixel(50)),
                        qRound(plot->yAxis->coordToPixel(50)));
        const QRect beside_the_line(at.x() - 12, at.y() - 22, 40, 30);
        QVERIFY(black_pixels(figure_plot.get(), beside_the_line) > 30);

        figure_plot->show_view({200, 300, 0, 100});
        plot->replot();
        const QPoint gone(qRound(plot->xAxis->coordToPixel(50)),
                          qRound(plot->yAxis->coordToPixel(50)));
        QVERIFY(gone.x() < plot->axisRect()->left() - 100);
        QCOMPARE(black_pixels(figure_plot.get(), plot->axisRect()->rect().adjusted(2, 2, -2, -2)),
                 0);
    }

    void a_two_line_label_stands_above_and_right_of_its_point() {
        // Graph #B's label: the node above the load factor, centred 5 points right of and 5
        // points above the point. No series, so only the label is black.
        FigureDescription f;
        f.labels.push_back({0.5, 0.5, "245\n0.1", 5, 5, HAlign::center, 9, false});
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);
        QCustomPlot* plot = figure_plot.get();
        const QPoint at(qRound(plot->xAxis->coordToPixel(0.5)),
                        qRound(plot->yAxis->coordToPixel(0.5)));
        // The load factor's baseline is 5 points (6.9 px) above the point: nothing black
        // reaches down to the marker, which is 3 points (4.2 px) in radius.
        const QRect under_the_baseline(at.x() - 30, at.y() - 5, 60, 30);
        QCOMPARE(black_pixels(figure_plot.get(), under_the_baseline), 0);
        // Both lines stand above: the load factor in the 13 px above its baseline, the node
        // above that, centred on 6.9 px right of the point.
        const int place_x = at.x() + 7;
        const QRect load_factor(place_x - 12, at.y() - 7 - 10, 24, 11);
        const QRect node(place_x - 15, at.y() - 7 - 10 - 14, 30, 14);
        QVERIFY(black_pixels(figure_plot.get(), load_factor) > 15);
        QVERIFY(black_pixels(figure_plot.get(), node) > 20);
        // And nothing else near the point: all of it stands in the label's own box (with
        // room for the wider fonts of other systems), above the load factor's baseline.
        QCOMPARE(black_pixels(figure_plot.get(), QRect(at.x() - 60, at.y() - 60, 120, 120)),
                 black_pixels(figure_plot.get(), QRect(place_x - 25, at.y() - 45, 50, 40)));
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
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);
        figure_plot->show_grid(!figure_plot->grid_shown()); // the grid is gray too
        QCustomPlot* plot = figure_plot.get();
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

    void a_grown_figure_draws_as_one_drawn_anew_data() {
        QTest::addColumn<int>("graph");
        QTest::addColumn<bool>("varied_nodes");
        QTest::addRow("Graph #A") << int(GraphKind::force) << false;
        QTest::addRow("Graph #B, one node") << int(GraphKind::step) << false;
        QTest::addRow("Graph #B, varied nodes") << int(GraphKind::step) << true;
    }
    void a_grown_figure_draws_as_one_drawn_anew() {
        // A followed file grows row by row; the plot takes each new description in place of
        // the last, keeping what it drew. It must draw what a plot of the whole file draws.
        QFETCH(int, graph);
        QFETCH(bool, varied_nodes);
        test::QtUniqueFolder dir;
        const QString path = dir.file_path("$001$064.GRF4000001");
        auto write = [&](const QByteArray& bytes, QIODevice::OpenMode mode) {
            QFile file(path);
            QVERIFY(file.open(mode));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        write("NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n" +
                  grf_rows(1, 12, varied_nodes),
              QIODevice::WriteOnly);
        GraphReading followed({path.toStdString(), GraphKind(graph), "u", "1", "BEM 012"});
        followed.read();
        // The window at home takes what the reading thread found shared on trust, as a
        // followed window does; the one zoomed out compares for itself.
        FigureLineage lineage;
        const FigureDescription first = followed.describe().figure;
        const FigureGrowth first_growth = lineage.take(first);
        const std::unique_ptr<FigurePlot> grown = drawn(first);
        grown->set_figure(first, &first_growth);
        // A window the user zoomed out of keeps its view: the labels of new points are
        // stamped onto what it shows, where the window at home is drawn anew as its view
        // moves.
        const std::unique_ptr<FigurePlot> kept_view = drawn(followed.describe().figure);
        FigureView wide = kept_view->view();
        const double w = wide.x_upper - wide.x_lower, h = wide.y_upper - wide.y_lower;
        wide = {wide.x_lower - w, wide.x_upper + w, wide.y_lower - h, wide.y_upper + h};
        kept_view->show_view(wide);
        kept_view->replot();

        const struct {
            const char* what;
            QByteArray rows;
        } appends[] = {
            {"one row", grf_rows(13, 13, varied_nodes)},
            // The label of the eighth iteration at one force recurs often enough to be drawn
            // from an image of its own.
            {"the eighth iteration", grf_rows(14, 16, varied_nodes)},
            {"a new increment", grf_rows(17, 17, varied_nodes)},
            // The force goes back: the one part becomes two, and Graph #A gains a level
            // among its others.
            {"the refinement begins", grf_rows(18, 18, varied_nodes, 18)},
            // Another row at that force: Graph #A's label of the level moves to it.
            {"the refinement goes on", grf_rows(19, 20, varied_nodes, 18)},
        };
        for (const auto& append : appends) {
            write(append.rows, QIODevice::Append);
            QVERIFY(followed.read() != FollowRead::unchanged);
            const FigureDescription now = followed.describe().figure;
            const FigureGrowth growth = lineage.take(now);
            grown->set_figure(now, &growth);
            grown->show_view(growth.home);
            const std::unique_ptr<FigurePlot> fresh = drawn(now);
            QVERIFY2(grown->labels().texts() == fresh->labels().texts(), append.what);
            QVERIFY2(curve_points(*grown) == curve_points(*fresh), append.what);
            QVERIFY2(grown->legend_texts() == fresh->legend_texts(), append.what);
            QVERIFY2(figure_file(*grown, FigureFormat::png) ==
                         figure_file(*fresh, FigureFormat::png),
                     append.what);
            // What the window shows, too, whether its labels were drawn anew or only the new
            // ones stamped onto those drawn before.
            grown->replot();
            QVERIFY2(grown->grab().toImage() == fresh->grab().toImage(), append.what);
            kept_view->set_figure(now);
            kept_view->replot();
            const std::unique_ptr<FigurePlot> fresh_kept = drawn(now);
            fresh_kept->show_view(wide);
            fresh_kept->replot();
            QVERIFY2(kept_view->grab().toImage() == fresh_kept->grab().toImage(), append.what);
        }
        QCOMPARE(grown->curves().parts().size(), std::size_t(2));
    }

    void curves_drawn_on_a_worker_are_the_pixels_drawn_here_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("grid");
        QTest::addRow("home") << "home" << false;
        QTest::addRow("home, grid shown") << "home" << true;
        // Points outside the axes, whose lines are cut to the device.
        QTest::addRow("zoomed in, grid shown") << "zoomed" << true;
    }
    void curves_drawn_on_a_worker_are_the_pixels_drawn_here() {
        // A large figure's curves are drawn on a worker while the legend is placed, and
        // copied into the window's buffer when their turn comes.
        // Two parts that cross each other and themselves, solid and dashed, with markers.
        QFETCH(QString, view);
        QFETCH(bool, grid);
        FigureDescription f = rising_figure(0);
        SeriesPart dashed = f.parts[0];
        dashed.name = "Refinement of the last increment";
        dashed.colour = {200, 0, 0};
        dashed.line = LineStyle::dashed;
        dashed.marker = Marker::open_square;
        for (int i = 0; i < 3000; ++i) {
            const double t = i / 3000.0;
            f.parts[0].x.push_back(t + 0.01 * std::sin(i * 0.7));
            f.parts[0].y.push_back(std::sin(12 * t) + 0.2 * std::cos(i * 1.3));
            dashed.x.push_back(1 - t);
            dashed.y.push_back(std::cos(9 * t));
            // Labels crowd the upper right, where the legend would go without them.
            if (i % 10 == 0) {
                PointLabel label;
                label.x = 0.8 + 0.2 * t;
                label.y = 1.0 - 0.3 * t;
                label.text = "N " + std::to_string(i);
                f.labels.push_back(label);
            }
        }
        // Drawn first without the dashed part, so that the figure taken in is new to both.
        const std::unique_ptr<FigurePlot> here = drawn(f);
        const std::unique_ptr<FigurePlot> worker = drawn(f);
        f.parts.push_back(dashed);
        here->draw_curves_on_worker_from(std::numeric_limits<qsizetype>::max());
        worker->draw_curves_on_worker_from(1);
        for (FigurePlot* plot : {here.get(), worker.get()}) {
            // The legend looks for its place again, on the worker too.
            plot->set_figure(f);
            plot->show_grid(grid);
            if (view == "zoomed")
                plot->show_view({0.2, 0.5, -0.5, 0.5});
            plot->replot();
        }
        QCOMPARE(here->curves_drawn_on_worker(), 0);
        QCOMPARE(worker->curves_drawn_on_worker(), 1);
        QCOMPARE(worker->legend_location(), here->legend_location());
        QCOMPARE(worker->grab().toImage(), here->grab().toImage());
        QCOMPARE(figure_file(*worker, FigureFormat::png), figure_file(*here, FigureFormat::png));
    }

    void what_another_figure_shares_is_not_taken_on_trust() {
        // The reading thread compares each figure with the one it described before; a figure
        // the window never took (following was off) breaks the chain. Taken on trust, the
        // second growth below would keep the label "b" and the point (1, 1) the plot holds.
        auto figure = [](std::vector<std::pair<double, std::string>> points) {
            FigureDescription f = rising_figure(0);
            for (const auto& [y, text] : points) {
                f.parts[0].x.push_back(static_cast<double>(f.parts[0].x.size()));
                f.parts[0].y.push_back(y);
                PointLabel label;
                label.x = f.parts[0].x.back();
                label.y = y;
                label.text = text;
                f.labels.push_back(label);
            }
            return f;
        };
        const FigureDescription shown = figure({{0, "a"}, {1, "b"}});
        const FigureDescription skipped = figure({{0, "a"}, {2, "c"}});
        const FigureDescription now = figure({{0, "a"}, {2, "c"}, {3, "d"}});
        FigureLineage lineage;
        const FigureGrowth first = lineage.take(shown);
        const std::unique_ptr<FigurePlot> plot = drawn(shown);
        plot->set_figure(shown, &first);
        lineage.take(skipped);
        const FigureGrowth growth = lineage.take(now);
        QCOMPARE(growth.labels_kept, std::size_t(2));
        plot->set_figure(now, &growth);
        const std::unique_ptr<FigurePlot> fresh = drawn(now);
        QCOMPARE(plot->labels().texts(), fresh->labels().texts());
        QCOMPARE(curve_points(*plot), curve_points(*fresh));
    }

    void a_pixel_takes_each_stamp_once_however_many_a_draw_holds() {
        struct Claim {
            int x, y;
            std::uint32_t key;
            bool stamped;
        };
        const Claim claims[] = {
            {5, 5, 0, true},   {5, 5, 0, false},  // the same image again changes nothing
            {6, 5, 0, true},   {5, 5, 1, true},   // another pixel, another image
            {5, 5, 0, true},                      // the first image over the second
            {50, 50, 0, true}, {50, 50, 0, true}, // outside the area: always drawn
            {10, 20, 3, true}, {10, 20, 3, false},
        };
        StampGrid grid;
        // A list for a few stamps, a grid for many: the same answers.
        for (const std::size_t stamps : {std::size_t{2}, std::size_t{100000}}) {
            grid.reset(QRect(0, 0, 40, 30), stamps);
            for (const Claim& c : claims)
                QVERIFY2(grid.claim(c.x, c.y, c.key) == c.stamped,
                         qPrintable(QString("(%1, %2) key %3 with %4 stamps")
                                        .arg(c.x)
                                        .arg(c.y)
                                        .arg(c.key)
                                        .arg(stamps)));
        }
        // The next drawing starts afresh, whether the last claimed a few cells (cleared one
        // by one) or nearly all of them (cleared whole), and on an area of another size.
        for (const int claimed : {3, 1200}) {
            for (const QRect& next : {QRect(0, 0, 40, 30), QRect(0, 0, 30, 40)}) {
                grid.reset(QRect(0, 0, 40, 30), 100000);
                for (int i = 0; i < claimed; ++i)
                    QVERIFY(grid.claim(i % 40, i / 40, 7));
                grid.reset(next, 100000);
                for (int i = 0; i < claimed; ++i)
                    QVERIFY2(grid.claim(i % 40, i / 40, 7),
                             qPrintable(QString("cell %1 of %2 claimed").arg(i).arg(claimed)));
            }
        }
    }

    void labels_blended_on_a_worker_show_what_one_drawing_of_all_would() {
        // Forty thousand labels are blended off the UI thread. What the figure gains or
        // changes meanwhile must not be lost to the image the worker brings back, and the
        // last label, far from the others, must come.
        auto figure = [](int count, const std::string& last) {
            FigureDescription f;
            f.parts.push_back({"p", {0, 0, 255}, LineStyle::none, {0, 100}, {0, 100}});
            for (int i = 0; i < count; ++i)
                f.labels.push_back({10 + 0.0005 * i, 20 + (i % 50) * 1.0,
                                    std::to_string(i % 37) + "\n" + std::to_string(i % 41), 5, 5,
                                    HAlign::center, 9, false});
            f.labels.push_back({90, 50, last, 5, 5, HAlign::center, 9, false});
            return f;
        };
        const FigureDescription first = figure(40000, "8888\n8888");
        const struct {
            const char* what;
            FigureDescription then;
        } cases[] = {
            {"nothing changes", first},
            {"a label is added",
             [&] {
                 FigureDescription f = first;
                 f.labels.push_back({90, 60, "1234", 5, 5, HAlign::center, 9, false});
                 return f;
             }()},
            {"the last label changes", figure(40000, "7777\n7777")},
        };
        for (const auto& c : cases) {
            const std::unique_ptr<FigurePlot> grown = drawn(first);
            // At a fractional scale the window draws its labels as files are drawn.
            const qreal scale = grown->devicePixelRatioF();
            if (scale == qRound(scale))
                QVERIFY2(grown->labels().composing(), c.what);
            grown->set_figure(c.then);
            grown->replot();
            const std::unique_ptr<FigurePlot> fresh = drawn(c.then);
            QTRY_VERIFY2(!grown->labels().composing() && !fresh->labels().composing(), c.what);
            // One look each (a grab of a plot never shown draws it once more).
            const QImage shown = grown->grab().toImage();
            QVERIFY2(shown == fresh->grab().toImage(), c.what);
            const QRect near_last(qRound(grown->xAxis->coordToPixel(90)) - 40,
                                  qRound(grown->yAxis->coordToPixel(50)) - 40, 80, 80);
            const double ratio = shown.devicePixelRatio();
            int black = 0;
            for (int y = near_last.top(); y <= near_last.bottom(); ++y)
                for (int x = near_last.left(); x <= near_last.right(); ++x)
                    if (const QRgb p = shown.pixel(qRound(x * ratio), qRound(y * ratio));
                        qRed(p) < 80 && qBlue(p) < 80)
                        ++black;
            QVERIFY2(black > 10, qPrintable(QString("%1: %2").arg(c.what).arg(black)));
        }
    }

    void the_zoom_rectangle_shows_while_dragged_and_leaves_no_trace() {
        // The paint buffer of the zoom rectangle's layer is left out of every drawing while no
        // rectangle is dragged. Dragged, the rectangle must show; let go, nothing of it.
        const std::unique_ptr<FigurePlot> plot = drawn(rising_figure(200));
        plot->setSelectionRectMode(QCP::srmZoom);
        const QImage before = plot->grab().toImage();
        const QPoint from = plot->axisRect()->rect().center() - QPoint(100, 60);
        const QPoint to = from + QPoint(200, 120);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(plot->mapToGlobal(at)), Qt::LeftButton,
                              buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(plot.get(), &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        QVERIFY(plot->selectionRect()->isActive());
        const QImage dragging = plot->grab().toImage();
        // The dashed frame's top edge, black on the white axes between the labels.
        const double ratio = dragging.devicePixelRatio();
        int dark = 0;
        for (int x = from.x() + 2; x < to.x() - 2; ++x)
            dark += qGray(dragging.pixel(qRound(x * ratio), qRound(from.y() * ratio))) < 60 ? 1 : 0;
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        plot->selectionRect()->cancel();
        QCOMPARE(plot->grab().toImage(), before);
    }

    void labels_of_points_in_view_run_past_the_frame() {
        // The topmost point of a home view lies 5 % of the data span below the frame, so its
        // two-line label reaches above the frame. No title: only the label is black there.
        FigureDescription f;
        f.parts.push_back({"p", {0, 0, 255}, LineStyle::solid, {0, 100}, {0, 100}});
        f.labels.push_back({100, 100, "8888\n8888", 5, 5, HAlign::center, 9, false});
        // A point just left of the frame, whose label would reach in, shows no label.
        f.labels.push_back({-6, 50, "8888\n8888", 5, 5, HAlign::center, 9, false});
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);
        QCustomPlot* plot = figure_plot.get();
        const QRect axes = plot->axisRect()->rect();
        const int x = qRound(plot->xAxis->coordToPixel(100));
        const QRect above_the_frame(x - 20, axes.top() - 15, 50, 14);
        QVERIFY(black_pixels(figure_plot.get(), above_the_frame) > 10);
        const int left = qRound(plot->xAxis->coordToPixel(-6));
        QVERIFY(left < axes.left());
        QCOMPARE(
            black_pixels(figure_plot.get(), QRect(axes.left() + 2, axes.center().y() - 40, 40, 40)),
            0);
    }
};

QTEST_MAIN(FigurePlotTest)
#include "figure_plot_test.moc"
