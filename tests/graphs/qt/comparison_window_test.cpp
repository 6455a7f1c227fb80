// The comparison window: drawn with the figure window's plot, following every file at
// once, and keeping what it shows when a file fails.
#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/window/comparison_window.h"
#include "graphs/qt/window/figure_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_tree.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace convdiag;

namespace {

const std::string header = "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\r\n";

std::string rows(int first, int count, double step = 10) {
    std::string out;
    for (int id = first; id < first + count; ++id)
        out += "4000001;" + std::to_string(id) + ";" + std::to_string(id) + ";1;1;u;" +
               std::to_string(step * id) + ";" + std::to_string(0.001 * id) + ";7\r\n";
    return out;
}

/// The points of a figure's curves, all parts together, without the markers drawn alone.
int points(const FigureWindow& w) {
    int n = 0;
    for (const CurvePart& part : w.curves().parts())
        if (part->line != LineStyle::none)
            n += static_cast<int>(part->x.size());
    return n;
}

} // namespace

class ComparisonWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void curves_lines_and_markers_are_drawn_as_described();
    void follows_every_file_and_keeps_a_failed_ones_curve();
    void nothing_readable_opens_no_window();
    void a_long_status_wraps_within_the_figures_width();
};

void ComparisonWindowTest::curves_lines_and_markers_are_drawn_as_described() {
    test::TempTree tree;
    ComparisonRequest request;
    request.project_order = "3";
    // Nine analyses: the ninth comes round to the first colour with a dotted line.
    for (int i = 0; i < 9; ++i)
        request.files.push_back({tree.file("a" + std::to_string(i) + ".grf", header + rows(1, 3)),
                                 "A" + std::to_string(i), "", ""});
    FakePlatform platform;
    std::unique_ptr<FigureWindow> w(open_comparison_window(request, platform));
    QCOMPARE(w->figure_title(), "Comparison, project 3, graph of u-values vs applied force");
    // The taskbar tells it from the other figure windows.
    QVERIFY2(w->windowTitle().startsWith("Comparison, project 3 - Graph #A (u) - Figure "),
             qPrintable(w->windowTitle()));
    // Nine curves, then a circle and a square each.
    const std::vector<CurvePart>& parts = w->curves().parts();
    QCOMPARE(int(parts.size()), 9 + 18);
    const SeriesPart& first = *parts[0];
    const SeriesPart& ninth = *parts[8];
    auto same_colour = [](const SeriesPart& a, const SeriesPart& b) {
        return a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b;
    };
    QVERIFY(same_colour(first, ninth));
    QVERIFY(first.line == LineStyle::solid);
    QVERIFY(ninth.line != LineStyle::solid && ninth.line != LineStyle::none);
    QVERIFY(first.marker == Marker::none);
    const SeriesPart& circle = *parts[9];
    const SeriesPart& square = *parts[10];
    QVERIFY(circle.line == LineStyle::none);
    QVERIFY(circle.marker == Marker::open_circle);
    QVERIFY(square.marker == Marker::open_square);
    QVERIFY(same_colour(circle, first));
    QCOMPARE(w->legend_texts().mid(0, 2), (QStringList{"A0", "A1"}));
    QCOMPARE(w->legend_texts().mid(9), (QStringList{"Highest converged level", "Last point"}));
    QVERIFY2(w->status().startsWith("9 analyses · 27 rows · read "), qPrintable(w->status()));
    // No point labels, so no toggle for them, neither on the toolbar nor by its key.
    QVERIFY(!w->labels_action()->isVisible());
    QVERIFY(!w->labels_action()->isEnabled());
    // The picture draws: every analysis's colour is somewhere on it.
    const QImage image = w->plot()->toPixmap(1000, 600).toImage();
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x)
            blue = image.pixelColor(x, y) == QColor(0, 114, 178);
    QVERIFY(blue);
}

void ComparisonWindowTest::follows_every_file_and_keeps_a_failed_ones_curve() {
    test::TempTree tree;
    const std::string a = tree.file("a.grf", header + rows(1, 3));
    const std::string b = tree.file("b.grf", header + rows(1, 2, 5));
    FakePlatform platform;
    std::unique_ptr<FigureWindow> w(
        open_comparison_window({{{a, "A", "", ""}, {b, "B", "", ""}}, "u", "1"}, platform));
    QCOMPARE(points(*w), 5);
    w->follow_action()->setChecked(true);

    tree.file("a.grf", header + rows(1, 6));
    QTRY_COMPARE_WITH_TIMEOUT(points(*w), 8, 5000);

    // b is written again without its columns: its curve stays, and the status line says so
    // without closing the window.
    tree.file("b.grf", "NNC;ID\r\n1;2\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(w->status().contains(QString::fromStdString(b)), 5000);
    QVERIFY2(w->status().contains("(its last curve stays)"), qPrintable(w->status()));
    QCOMPARE(points(*w), 8);
    QVERIFY(w->isVisible());

    // Back to good: the failure goes from the status line.
    tree.file("b.grf", header + rows(1, 3, 5));
    QTRY_COMPARE_WITH_TIMEOUT(points(*w), 9, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->status().contains(QString::fromStdString(b)), 5000);
}

void ComparisonWindowTest::nothing_readable_opens_no_window() {
    test::TempTree tree;
    FakePlatform platform;
    const std::string missing = tree.path("missing.grf");
    try {
        open_comparison_window(
            {{{missing, "A", "", ""}, {"", "B", "", "Folder not found: x"}}, "u", "1"}, platform);
        QFAIL("expected an error");
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        QVERIFY2(what.contains(QString::fromStdString(missing)), qPrintable(what));
        QVERIFY2(what.contains("B: Folder not found: x"), qPrintable(what));
    }
}

void ComparisonWindowTest::a_long_status_wraps_within_the_figures_width() {
    // Twenty analyses, half of them failing with long paths: the status line names every
    // failure, and the window keeps its figure's width.
    test::TempTree tree;
    ComparisonRequest request;
    QStringList missing;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "A" + std::to_string(i);
        if (i % 2 == 0) {
            request.files.push_back({tree.file(name + ".grf", header + rows(1, 3)), name, "", ""});
        } else {
            const std::string path =
                tree.path("a folder of results with a rather long name " + std::to_string(i) +
                          "/$001$064.GRF400000" + std::to_string(i));
            request.files.push_back({path, name, "", ""});
            missing << QString::fromStdString(path);
        }
    }
    FakePlatform platform;
    std::unique_ptr<FigureWindow> w(open_comparison_window(request, platform));
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    for (const QString& path : missing)
        QVERIFY2(w->status().contains(path), qPrintable(path));
    // As wide as its figure, as every figure window is: the status line never widens it.
    QVERIFY2(w->width() <= w->plot()->figure_size().width() + 16,
             qPrintable(QString("%1 px wide for a figure of %2")
                            .arg(w->width())
                            .arg(w->plot()->figure_size().width())));
    // At most three lines of it show under the plot; the whole text is its tooltip.
    auto* label = w->findChild<QLabel*>("follow_status_label");
    QVERIFY(label);
    QVERIFY(label->height() <= 3 * label->fontMetrics().lineSpacing());
    QCOMPARE(label->toolTip(), w->status());
    QVERIFY(w->plot()->height() >= 400);
}

QTEST_MAIN(ComparisonWindowTest)
#include "comparison_window_test.moc"
