// A series part's curve: drawn straight from its points when they all lie inside the axes,
// it must draw exactly the pixels QCustomPlot's own road draws, with the very bits of
// QCustomPlot's pixel arithmetic.

#include "graphs/qt/figure/series_curve.h"

#include <QImage>
#include <QTest>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace convdiag;

namespace {

enum class Shape {
    walk,          ///< a convergence run: mostly forward, now and then a step back or a point off
    back_and_forth ///< runs of one to five vertices in one pixel column, up and down
};

/// Where the axes stand, as fractions of the points' extent: 0 to 1 is exactly the extent.
struct View {
    double x_from, x_to, y_from, y_to;
};
constexpr View around{-0.05, 1.05, -0.05, 1.05};

struct Case {
    LineStyle line = LineStyle::solid;
    Marker marker = Marker::filled_circle;
    int points = 0;
    Shape shape = Shape::walk;
    View view = around;
    qreal ratio = 1;     ///< device pixels per pixel
    bool grown = false;  ///< built from the first half of the points, then extended
    bool direct = false; ///< the drawing is expected to go straight from the points
};

SeriesPart part_of(const Case& c) {
    SeriesPart part{"part", {31, 119, 180}, c.line, {}, {}, c.marker};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto n = static_cast<std::size_t>(c.points);
    if (c.shape == Shape::walk) {
        double x = 0, y = 0;
        for (std::size_t i = 0; i < n; ++i) {
            x += unit(random) < 0.1 ? -3 * unit(random) : unit(random);
            y += unit(random) - 0.48;
            // Now and then a point far off: its lines stand out of the markers' band.
            const double off = unit(random) < 0.02 ? (unit(random) - 0.5) * 0.04 * c.points : 0;
            part.x.push_back(x);
            part.y.push_back(y + off);
        }
        return part;
    }
    // Column g holds g % 5 + 1 vertices, less than a pixel apart, to either side.
    for (int g = 1; part.x.size() < n; ++g)
        for (int j = 0; j <= g % 5 && part.x.size() < n; ++j) {
            part.x.push_back(g + 0.2 * (j % 2 ? 1 : -1) * unit(random));
            part.y.push_back(std::sin(0.7 * g + 2.1 * j));
        }
    return part;
}

constexpr int width = 640, height = 420;

/// The plot drawn as a file is written, into an image of `ratio` device pixels per pixel.
QImage image_of(QCustomPlot& plot, qreal ratio) {
    QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    plot.toPainter(&painter, width, height);
    return image;
}

/// Returns how two images of one size differ, or nothing when every pixel is the same.
QString difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (count == 0)
        return {};
    return QString("%1 pixels differ, the first at %2,%3: %4 instead of %5")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(a.pixel(first), 8, 16)
        .arg(b.pixel(first), 8, 16);
}

/// A curve on a plot of its own, drawn both ways.
struct Drawing {
    QCustomPlot plot;
    SeriesCurve* curve;
    qreal ratio;

    Drawing(const SeriesPart& part, qreal device_ratio)
        : curve(new SeriesCurve(plot.xAxis, plot.yAxis, part)), ratio(device_ratio) {
        plot.resize(width, height);
    }

    void view(const SeriesPart& all, const View& v) {
        const auto [x_min, x_max] = std::minmax_element(all.x.begin(), all.x.end());
        const auto [y_min, y_max] = std::minmax_element(all.y.begin(), all.y.end());
        const double w = std::max(*x_max - *x_min, 1.0), h = std::max(*y_max - *y_min, 1.0);
        plot.xAxis->setRange(*x_min + v.x_from * w, *x_min + v.x_to * w);
        plot.yAxis->setRange(*y_min + v.y_from * h, *y_min + v.y_to * h);
    }

    /// Returns how the direct drawing differs from QCustomPlot's own, or nothing.
    QString compared(bool expect_direct) {
        curve->set_direct_drawing(true);
        const QImage direct = image_of(plot, ratio);
        if (curve->drawn_directly() != expect_direct)
            return expect_direct ? "drawn through QCustomPlot's road" : "drawn directly";
        curve->set_direct_drawing(false);
        const QImage own = image_of(plot, ratio);
        if (curve->drawn_directly())
            return "drawn directly when told not to";
        curve->setVisible(false);
        const bool drawn_nothing = image_of(plot, ratio) == own;
        curve->setVisible(true);
        if (drawn_nothing)
            return "the curve draws nothing";
        return difference(direct, own);
    }
};

/// Values spread over `lower`..`upper` and a tenth beyond each end, with awkward bits.
std::vector<double> values_around(double lower, double upper) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> along(-0.1, 1.1);
    std::vector<double> out{lower, upper, std::nextafter(lower, upper), (lower + upper) / 2};
    for (int i = 0; i < 2000; ++i)
        out.push_back(lower + along(random) * (upper - lower));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class SeriesCurveTest : public QObject {
    Q_OBJECT

  private slots:
    void axis_pixels_are_the_bits_of_coord_to_pixel_data() {
        QTest::addColumn<QRect>("axes");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addRow("unit range") << QRect(80, 40, 500, 330) << 0.0 << 1.0;
        QTest::addRow("wide, crossing zero") << QRect(125, 72, 775, 462) << -3.7 << 1e5 + 0.3;
        QTest::addRow("tiny values") << QRect(61, 13, 997, 611) << 1e-9 << 3.3e-9;
        QTest::addRow("narrow, far from zero")
            << QRect(90, 50, 1551, 931) << 123456.789 << 123457.1;
        QTest::addRow("negative") << QRect(3, 7, 211, 97) << -1e6 << -999999.5;
    }
    void axis_pixels_are_the_bits_of_coord_to_pixel() {
        QFETCH(QRect, axes);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QCustomPlot plot;
        plot.axisRect()->setAutoMargins(QCP::msNone);
        plot.axisRect()->setMargins(QMargins(axes.left(), axes.top(), 17, 23));
        plot.axisRect()->setOuterRect(QRect(0, 0, axes.right() + 1 + 17, axes.bottom() + 1 + 23));
        QCOMPARE(plot.axisRect()->rect(), axes);
        for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
            axis->setRange(lower, upper);
            const AxisPixel pixel(*axis);
            for (const double value : values_around(lower, upper)) {
                const double ours = pixel(value), theirs = axis->coordToPixel(value);
                QVERIFY2(std::memcmp(&ours, &theirs, sizeof ours) == 0,
                         qPrintable(QString("%1 at %2: %3 instead of %4")
                                        .arg(axis == plot.xAxis ? "x" : "y")
                                        .arg(value, 0, 'g', 17)
                                        .arg(ours, 0, 'g', 17)
                                        .arg(theirs, 0, 'g', 17)));
            }
        }
    }

    void draws_the_pixels_of_qcustomplots_road_data() {
        QTest::addColumn<Case>("c");
        using L = LineStyle;
        using M = Marker;
        QTest::addRow("solid line, filled circles, many points")
            << Case{L::solid, M::filled_circle, 20000, Shape::walk, around, 1, false, true};
        QTest::addRow("dashed line, open circles, many points")
            << Case{L::dashed, M::open_circle, 20000, Shape::walk, around, 1, false, true};
        QTest::addRow("no line, open squares")
            << Case{L::none, M::open_square, 5000, Shape::walk, around, 1, false, true};
        QTest::addRow("solid line alone, back and forth in each column")
            << Case{L::solid, M::none, 1200, Shape::back_and_forth, around, 1, false, true};
        QTest::addRow("dashed line, filled circles, back and forth in each column") << Case{
            L::dashed, M::filled_circle, 1200, Shape::back_and_forth, around, 1, false, true};
        QTest::addRow("one point")
            << Case{L::solid, M::filled_circle, 1, Shape::walk, around, 1, false, true};
        QTest::addRow("three points")
            << Case{L::dashed, M::open_circle, 3, Shape::walk, around, 1, false, true};
        QTest::addRow("points on the edges of the view")
            << Case{L::solid, M::filled_circle, 2000, Shape::walk, {0, 1, 0, 1}, 1, false, true};
        QTest::addRow("line alone, some points outside the view") << Case{
            L::solid, M::none, 20000, Shape::walk, {0.2, 0.8, -0.05, 1.05}, 1, false, false};
        QTest::addRow("no line, some points outside the view") << Case{
            L::none, M::open_square, 5000, Shape::walk, {-0.05, 1.05, 0.1, 0.9}, 1, false, false};
        QTest::addRow("at twice the pixels")
            << Case{L::dashed, M::filled_circle, 20000, Shape::walk, around, 2, false, true};
        QTest::addRow("grown inside the view")
            << Case{L::solid, M::filled_circle, 6000, Shape::walk, around, 1, true, true};
        QTest::addRow("grown past the view") << Case{
            L::solid, M::filled_circle, 6000, Shape::walk, {-0.05, 0.6, -0.05, 1.05}, 1, true,
            false};
    }
    void draws_the_pixels_of_qcustomplots_road() {
        QFETCH(Case, c);
        const SeriesPart all = part_of(c);
        SeriesPart first = all;
        if (c.grown) {
            first.x.resize(all.x.size() / 2);
            first.y.resize(all.y.size() / 2);
        }
        Drawing drawing(first, c.ratio);
        drawing.view(all, c.view);
        if (c.grown) {
            // The first half alone lies inside either view.
            const QString before = drawing.compared(true);
            QVERIFY2(before.isEmpty(), qPrintable("before growing: " + before));
            QVERIFY(drawing.curve->extend(all));
        }
        const QString differs = drawing.compared(c.direct);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
};

QTEST_MAIN(SeriesCurveTest)
#include "series_curve_test.moc"
