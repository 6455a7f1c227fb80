// A series part's curve and the pixel arithmetic it shares with QCustomPlot.

#include "graphs/qt/series_curve.h"

#include <QTest>
#include <qcustomplot.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace convdiag;

namespace {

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
};

QTEST_MAIN(SeriesCurveTest)
#include "series_curve_test.moc"
