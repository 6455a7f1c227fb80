// The one writer of a figure's files: PNG, SVG and PDF after the name's ending, what a
// vector file keeps out of the axes, and what it says when it cannot write.

#include "graphs/qt/figure/figure_export.h"

#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/point_labels.h"
#include "tests/graphs/qt/figure_fixture.h"
#include "tests/support/qt_unique_folder.h"
#include "tests/support/qt_waits.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <qcustomplot.h>

#include <memory>
#include <optional>

using namespace convdiag;

namespace {

using test::drawn;
using test::rising_figure;

/// A figure shaped like Graph #B of a long run: `points` steps whose value climbs with
/// noise, many to a pixel column, each labelled with a node of its own and its load factor
/// (the hard case: hardly two labels alike).
FigureDescription stepped_figure(int points) {
    FigureDescription f;
    SeriesPart part{"Initial increments only", {0, 128, 0}, LineStyle::solid, {}, {}};
    for (int i = 0; i < points; ++i) {
        part.x.push_back(i);
        part.y.push_back(0.001 * i + 0.002 * points * ((i * 7919) % 13) / 100.0);
        PointLabel label;
        label.x = part.x.back();
        label.y = part.y.back();
        label.text = std::to_string(1 + (i * 7919) % 5000) + "\n0." + std::to_string(i % 10);
        label.align = HAlign::center;
        label.font_pt = 9;
        f.labels.push_back(label);
    }
    f.parts = {part};
    f.legend = {
        {part.name, part.colour, LineStyle::solid},
        {"'Black numbers' = Node (top) & Load factor (bottom)", std::nullopt, LineStyle::solid}};
    f.x_label = "Step";
    f.y_label = "u";
    f.title = "Stepped";
    return f;
}

/// Returns the share of the figure where its SVG, drawn at the PNG's resolution, differs
/// from its PNG by more than antialiasing and font hinting do: compared in squares of 4 by
/// 4 pixels (a glyph or an edge drawn a pixel aside averages out there, a missing stroke,
/// marker or label does not), by more than a quarter of the range in some channel.
double svg_differs_from_png(FigurePlot& plot) {
    const QImage png = QImage::fromData(figure_file(plot, FigureFormat::png))
                           .convertToFormat(QImage::Format_ARGB32);
    QSvgRenderer svg(figure_file(plot, FigureFormat::svg));
    QImage drawn(png.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    const QSize squares = png.size() / 4;
    const QImage expected = png.scaled(squares, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage got = drawn.scaled(squares, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < squares.height(); ++y) {
        for (int x = 0; x < squares.width(); ++x) {
            const QRgb a = expected.pixel(x, y), b = got.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                std::abs(qBlue(a) - qBlue(b)) > 64)
                ++differing;
        }
    }
    return double(differing) / (squares.width() * squares.height());
}

/// A figure of labels alone (its one part has neither line nor markers), so that what a
/// drawing of it holds beyond the frame, the ticks and the legend is its labels: `count`
/// labels of two lines, their nodes and load factors from few texts, many to a pixel where
/// `count` is large; with `arrows`, each points at its point with an arrow.
FigureDescription labels_alone(int count, bool arrows) {
    FigureDescription f;
    SeriesPart part{"Labels", {0, 0, 255}, LineStyle::none, {0, 100}, {0, 100}};
    part.marker = Marker::none;
    f.parts = {part};
    for (int i = 0; i < count; ++i)
        f.labels.push_back({5 + 90.0 * i / count, 10 + (i * 37 % 80) * 1.0,
                            std::to_string(1 + (i * 7919) % 613) + "\n0." + std::to_string(i % 10),
                            5, 5, arrows ? HAlign::left : HAlign::center, 9, arrows});
    f.legend = {{part.name, part.colour, LineStyle::none}};
    f.x_label = "x";
    f.y_label = "y";
    f.title = "Labels";
    return f;
}

/// Returns how many pixels of `a` and `b` differ, every pixel where their sizes do.
qsizetype pixels_differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            differing += x.pixel(col, row) != y.pixel(col, row) ? 1 : 0;
    return differing;
}

/// Counts the pixels of `image` inside `area` dark enough for label text.
int dark_pixels(const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++count;
    return count;
}

} // namespace

class FigureExportTest : public QObject {
    Q_OBJECT

  private slots:
    void save_writes_png_svg_and_pdf() {
        test::QtUniqueFolder dir;
        FigureDescription f = rising_figure();
        f.labels[5].text = "unique label";
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);

        QVERIFY(!save_figure(*figure_plot, dir.file_path("figure.png")));
        const QImage png(dir.file_path("figure.png"));
        QCOMPARE(png.size(), QSize(1000, 600));

        QVERIFY(!save_figure(*figure_plot, dir.file_path("figure.SVG")));
        QFile svg(dir.file_path("figure.SVG"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svg_text = svg.readAll();
        QVERIFY(svg_text.startsWith("<?xml"));
        // Text stays text in a vector file.
        QVERIFY(svg_text.contains("unique label"));
        QVERIFY(svg_text.contains("Rising"));

        QVERIFY(!save_figure(*figure_plot, dir.file_path("figure.pdf")));
        QFile pdf(dir.file_path("figure.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 1000);

        // A name without an ending is written as PNG.
        QVERIFY(!save_figure(*figure_plot, dir.file_path("plain")));
        QVERIFY(!QImage(dir.file_path("plain.png")).isNull());
    }

    void the_png_is_the_one_qcustomplot_writes() {
        // The PNG is drawn in memory so that its file can be written with every step
        // checked; its bytes stay those of QCustomPlot's own savePng.
        test::QtUniqueFolder dir;
        FigurePlot drawn(rising_figure());
        for (const double dpi : {100.0, 200.0}) {
            const QString path = dir.file_path(QString("qcustomplot %1.png").arg(dpi));
            const QSize size = drawn.figure_size();
            drawn.follow_size(size);
            QVERIFY(drawn.savePng(path, size.width(), size.height(), dpi / 100, -1, qRound(dpi)));
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(figure_file(drawn, FigureFormat::png, dpi), saved.readAll());
        }
    }

    void a_zoomed_svg_keeps_lines_and_labels_inside_the_axes() {
        // SVG files from Qt carry no clip paths, so what lies outside must not be written.
        test::QtUniqueFolder dir;
        FigureDescription f = rising_figure(40);
        for (PointLabel& label : f.labels)
            label.text = "####";
        const std::unique_ptr<FigurePlot> figure_plot = drawn(f);
        // Points 10 to 25 of the line are in view; point 9 lies just left of the frame,
        // with its label reaching in.
        figure_plot->show_view({92, 255, 0.008, 0.026});
        figure_plot.get()->replot();
        const QString path = dir.file_path("zoomed.svg");
        QVERIFY(!save_figure(*figure_plot, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());

        QCOMPARE(svg.count("####"), 16);
        const QRectF axes =
            QRectF(figure_plot.get()->axisRect()->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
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

    void a_vector_file_holds_what_its_page_shows() {
        // Below one label per square millimetre of axes every label stays text; above it
        // they are one image, and the curve keeps only what its device columns show. The
        // picture stays that of the PNG either way.
        struct Case {
            int points;
            bool labels_as_text;
        };
        for (const Case c : {Case{2'000, true}, Case{10'000, true}, Case{60'000, false}}) {
            const std::unique_ptr<FigurePlot> plot = drawn(stepped_figure(c.points));
            const QByteArray svg = figure_file(*plot, FigureFormat::svg);
            const QString name = QString::number(c.points);
            QCOMPARE(svg.contains("<image"), !c.labels_as_text);
            // The node of point 7 and the texts around the axes.
            QCOMPARE(svg.contains(">434</text>"), c.labels_as_text);
            QVERIFY2(svg.contains("Stepped") && svg.contains("Load factor"), qPrintable(name));
            if (!c.labels_as_text)
                QVERIFY2(svg.size() < 2'000'000, qPrintable(QString::number(svg.size())));
            const double differs = svg_differs_from_png(*plot);
            QVERIFY2(differs < 0.005, qPrintable(name + ": " + QString::number(differs)));
        }
    }

    void files_leave_the_windows_plot_as_it_was() {
        // A window's figure goes into files through a plot of their own: the window's plot
        // is neither drawn nor laid out again, it shows what it showed, and the PNG after
        // the vector files is the PNG before, byte for byte.
        const std::unique_ptr<FigurePlot> plot = drawn(stepped_figure(60'000));
        plot->resize(700, 450);
        QResizeEvent resized(plot->size(), plot->figure_size());
        QCoreApplication::sendEvent(plot.get(), &resized);
        plot->replot();
        QVERIFY(test::workers_settled());
        QTRY_VERIFY(!plot->labels().composing());
        const QImage shown = plot->grab().toImage();
        const QRect axes = plot->axisRect()->rect();
        int drawings = 0;
        connect(plot.get(), &QCustomPlot::beforeReplot, [&] { ++drawings; });
        const QByteArray before = figure_file(*plot, FigureFormat::png);
        QVERIFY(!figure_file(*plot, FigureFormat::svg).isEmpty());
        QVERIFY(!figure_file(*plot, FigureFormat::pdf).isEmpty());
        QCOMPARE(figure_file(*plot, FigureFormat::png), before);
        QCOMPARE(QImage::fromData(before).size(), plot->figure_size());
        QCOMPARE(drawings, 0);
        QCOMPARE(plot->axisRect()->rect(), axes);
        QCOMPARE(plot->curves().parts().size(), std::size_t(1));
        QVERIFY(plot->labels().realVisibility());
        QVERIFY(!plot->labels().composing());
        QVERIFY(plot->grab().toImage() == shown);
    }

    void a_png_holds_the_labels_the_window_shows_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<bool>("zoomed");
        // Few labels are blended as the window draws; forty thousand on a worker, which a
        // file never waits for.
        QTest::addRow("a few, with arrows") << 60 << true << false;
        QTest::addRow("a few, black only") << 60 << false << false;
        QTest::addRow("many, black only") << 40'000 << false << false;
        QTest::addRow("many, with arrows") << 20'000 << true << false;
        QTest::addRow("many, zoomed in") << 40'000 << false << true;
    }
    void a_png_holds_the_labels_the_window_shows() {
        // A window and the plot that saves its figure draw their labels alike: the labels of
        // the PNG are those the window shows, pixel for pixel.
        QFETCH(int, count);
        QFETCH(bool, arrows);
        QFETCH(bool, zoomed);
        const FigureDescription f = labels_alone(count, arrows);
        const FigureView view = zoomed ? FigureView{20, 60, 20, 70} : FigureView{};
        const std::unique_ptr<FigurePlot> window = drawn(f);
        const std::unique_ptr<FigurePlot> file = drawn(f, DrawnFor::file);
        for (FigurePlot* plot : {window.get(), file.get()}) {
            if (zoomed)
                plot->show_view(view);
            // The labels alone, over the white figure: the window keeps its tick labels as
            // images of their own, which a file draws as text.
            for (int i = 0; i < plot->layerCount(); ++i)
                if (plot->layer(i) != plot->labels().layer())
                    plot->layer(i)->setVisible(false);
            plot->replot();
        }
        QVERIFY(test::workers_settled());
        QTRY_VERIFY(!window->labels().composing());
        const QImage shown = window->grab().toImage();
        if (shown.devicePixelRatio() != 1)
            QSKIP("The window draws at a pixel ratio of its own");
        const QImage png = QImage::fromData(figure_file(*file, FigureFormat::png));
        QVERIFY(!file->labels().composing());
        const qsizetype differing = pixels_differing(shown, png);
        QVERIFY2(differing == 0, qPrintable(QString::number(differing)));
        // Both hold the labels, not both none.
        const int dark = dark_pixels(png, file->axisRect()->rect().adjusted(2, 2, -2, -2));
        QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
    }

    void a_file_drawn_from_a_windows_labels_draws_them_as_if_laid_out_anew() {
        // A window saving its figure hands its labels' layout to the plot that draws the
        // file: the file is that of the figure laid out afresh, and grows as one does.
        const FigureDescription first = labels_alone(300, true);
        FigureDescription grown = first;
        grown.labels.resize(200);
        for (int i = 0; i < 150; ++i)
            grown.labels.push_back({50 + 0.2 * i, 50, "2" + std::to_string(i % 7), 5, 5,
                                    HAlign::left, 10, i % 2 == 0});
        const std::unique_ptr<FigurePlot> window = drawn(first);
        const QImage shown = window->grab().toImage();
        PreparedPlot prepared;
        prepared.labels.emplace(window->labels().layout());
        FigurePlot copied(first, nullptr, std::move(prepared), DrawnFor::file);
        copied.resize(copied.figure_size());
        const std::unique_ptr<FigurePlot> fresh = drawn(first, DrawnFor::file);
        QCOMPARE(copied.labels().texts(), fresh->labels().texts());
        QVERIFY(figure_file(copied, FigureFormat::png) == figure_file(*fresh, FigureFormat::png));
        // The window keeps its own images.
        QVERIFY(window->grab().toImage() == shown);

        copied.set_figure(grown);
        const std::unique_ptr<FigurePlot> fresh_grown = drawn(grown, DrawnFor::file);
        QCOMPARE(copied.labels().texts(), fresh_grown->labels().texts());
        QVERIFY(figure_file(copied, FigureFormat::png) ==
                figure_file(*fresh_grown, FigureFormat::png));
        const QByteArray svg = figure_file(copied, FigureFormat::svg);
        QCOMPARE(svg, figure_file(*fresh_grown, FigureFormat::svg));
        QVERIFY(svg.contains(">26</text>"));
    }

    void a_painter_scaled_far_up_gets_the_curve_where_its_device_shows_it() {
        // Sixty device pixels to a figure pixel on a small image: an image of the whole axes
        // would take gigabytes; the curve's image covers the device, and the line between two
        // points crosses it.
        FigureDescription f = rising_figure(3);
        f.labels.clear();
        const std::unique_ptr<FigurePlot> plot = drawn(f, DrawnFor::file);
        const QPointF a(plot->xAxis->coordToPixel(f.parts[0].x[0]),
                        plot->yAxis->coordToPixel(f.parts[0].y[0]));
        const QPointF b(plot->xAxis->coordToPixel(f.parts[0].x[1]),
                        plot->yAxis->coordToPixel(f.parts[0].y[1]));
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QCPPainter painter(&image);
            painter.translate(200, 200);
            painter.scale(60, 60);
            painter.translate(-(a + b) / 2);
            plot->toPainter(&painter, plot->figure_size().width(), plot->figure_size().height());
        }
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
            }
        // The line is 2 figure pixels wide: some 120 device pixels across the image.
        QVERIFY2(green > 400 * 60, qPrintable(QString::number(green)));
    }

    void save_reports_what_it_cannot_write() {
        test::QtUniqueFolder dir;
        const std::unique_ptr<FigurePlot> figure_plot = drawn(rising_figure());
        const std::optional<QString> unknown =
            save_figure(*figure_plot, dir.file_path("figure.bmpx"));
        QVERIFY(unknown && unknown->contains(".png"));
        QVERIFY(!QFile::exists(dir.file_path("figure.bmpx")));
        for (const char* name :
             {"missing/figure.png", "missing/figure.svg", "missing/figure.pdf"}) {
            const std::optional<QString> failed = save_figure(*figure_plot, dir.file_path(name));
            QVERIFY2(failed && failed->startsWith("Could not write the file:\n"), name);
        }
    }
};

QTEST_MAIN(FigureExportTest)
#include "figure_export_test.moc"
