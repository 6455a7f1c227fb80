#include "cli/report_pdf.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

namespace convdiag {
namespace {

TEST(ReportPdf, ANumberKeepsItsPercentSign) {
    const QChar nbsp(0x00a0);
    EXPECT_EQ(unbroken_percent("40 steps between 85 % and 87.5 %."),
              QString("40 steps between 85") + nbsp + "% and 87.5" + nbsp + "%.");
    EXPECT_EQ(unbroken_percent("refined at 85-87.5 %"), QString("refined at 85-87.5") + nbsp + "%");
    // Only a number's sign: other spaces still break.
    EXPECT_EQ(unbroken_percent("up to % of"), "up to % of");
}

TEST(ReportPdf, TheLastColumnStaysInsideTheTable) {
    struct Case {
        std::vector<double> wanted;
        std::vector<double> fitted;
    };
    // The third column is fixed: it may not shrink below what it wants.
    const std::vector<double> least{0, 0, 30, 0};
    // A table 100 wide whose last column needs at least 20; the third column is fixed.
    for (const Case& c : {
             Case{{10, 20, 30, 0}, {10, 20, 30, 40}},      // room to spare
             Case{{30, 30, 30, 0}, {25, 25, 30, 20}},      // 10 over, shared alike
             Case{{60, 20, 30, 99}, {37.5, 12.5, 30, 20}}, // 30 over, in proportion
             Case{{40, 40, 90, 0}, {0, 0, 90, 10}},        // the fixed column alone is too wide
         }) {
        std::vector<double> column_least = least;
        column_least[2] = c.wanted[2];
        const std::vector<double> fitted = fit_table_widths(c.wanted, column_least, 100, 20);
        ASSERT_EQ(fitted.size(), c.fitted.size());
        for (std::size_t i = 0; i < fitted.size(); ++i)
            EXPECT_NEAR(fitted[i], c.fitted[i], 1e-9) << i;
    }
}

TEST(ReportPdf, NoColumnShrinksBelowItsLongestWord) {
    // Least widths 15, 5 and 30, 50 over: the first two give 25 each of the 40 they have
    // beyond their least (in proportion, 50 of 80), the third nothing.
    const std::vector<double> fitted = fit_table_widths({55, 45, 30, 0}, {15, 5, 30, 0}, 100, 20);
    const std::vector<double> expected{30, 20, 30, 20};
    ASSERT_EQ(fitted.size(), expected.size());
    for (std::size_t i = 0; i < fitted.size(); ++i)
        EXPECT_NEAR(fitted[i], expected[i], 1e-9) << i;
    // When even the least widths are too wide, each keeps its least width.
    EXPECT_EQ(fit_table_widths({50, 50, 0}, {45, 45, 0}, 100, 20),
              (std::vector<double>{45, 45, 10}));
}

TEST(ReportPdf, PathsBreakAfterTheirSeparatorsOnly) {
    EXPECT_EQ(unbreakable_parts("GRF file not found in /home/ing/TEMP/STAB_IS_0001"),
              (QStringList{"GRF", "file", "not", "found", "in", "/", "home/", "ing/", "TEMP/",
                           "STAB_IS_0001"}));
    EXPECT_EQ(
        unbreakable_parts("C:\\TEMP\\NL_0001 at 87.5 %"),
        (QStringList{"C:\\", "TEMP\\", "NL_0001", "at", QString("87.5") + QChar(0xa0) + "%"}));
    EXPECT_EQ(unbreakable_parts("BEM 015 Stütze"), (QStringList{"BEM", "015", "Stütze"}));
}

/// One line of text as Qt hands it to a paint engine once laid out: what the reader sees,
/// where, and the clip it is drawn under.
struct DrawnText {
    int page = 1;
    QString text; ///< without the invisible break points
    QRectF box;
    std::optional<QRectF> clip;
};

/// A paint engine that keeps the text drawn on it, and draws nothing.
class TextRecorder : public QPaintEngine {
  public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        DrawnText drawn;
        drawn.page = page;
        drawn.text = item.text().remove(zero_width_space);
        drawn.box = painter()->transform().mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        if (painter()->hasClipping())
            drawn.clip = painter()->transform().mapRect(painter()->clipBoundingRect());
        texts.push_back(drawn);
    }
    Type type() const override { return QPaintEngine::User; }

    int page = 1;
    std::vector<DrawnText> texts;
};

/// The area inside an A4 page's margins at 96 dots per inch, as the report's PDF has it.
class RecordedPages : public QPaintDevice {
  public:
    QPaintEngine* paintEngine() const override { return &recorder; }
    mutable TextRecorder recorder;

  protected:
    int metric(PaintDeviceMetric metric) const override {
        constexpr int dpi = 96;
        switch (metric) {
        case PdmWidth:
            return 680; // 180 mm
        case PdmHeight:
            return 1009; // 267 mm
        case PdmWidthMM:
            return 180;
        case PdmHeightMM:
            return 267;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

/// Draws the report on recorded pages and returns every text drawn.
std::vector<DrawnText> drawn_report(const ReportDocument& document) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_pdf_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    RecordedPages pages;
    QCPPainter painter(&pages);
    paint_report(
        painter, pages,
        [&pages] {
            ++pages.recorder.page;
            return true;
        },
        document, {}, QDateTime(QDate(2025, 1, 31), QTime(12, 0)));
    painter.end();
    return pages.recorder.texts;
}

ReportAnalysis analysis(std::string name, std::string folder, RunState state, double applied,
                        std::string verdict) {
    ReportAnalysis a;
    a.analysis.name = std::move(name);
    a.analysis.folder_name = std::move(folder);
    a.analysis.grf_path =
        "/home/ing/TEMP/$001$064.EP_Model_1/" + a.analysis.folder_name + "/$001$064.GRF4000001";
    a.state = state;
    a.rows = 31;
    a.levels = {applied, applied};
    a.status = state == RunState::full_load ? "full load" : "refined at 85-87.5 %";
    a.verdict = std::move(verdict);
    a.figures.error = "not drawn here";
    return a;
}

ReportAnalysis failed(std::string name, std::string folder, std::string error) {
    ReportAnalysis a = analysis(std::move(name), std::move(folder), RunState::error, 0, "");
    a.status = a.error = a.figures.error = std::move(error);
    return a;
}

/// The texts the overview table prints, each of which must be drawn whole on one line.
struct ReportCase {
    const char* name;
    ReportDocument document;
    std::vector<QString> whole;
};

std::vector<ReportCase> report_cases() {
    const QString nbsp(QChar(0xa0));
    const std::string full = "Initial increments only, up to 100 % of the load (10 increments, "
                             "31 iterations); last at node 2044.";
    const std::string error =
        "/home/ing/TEMP/$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001: line 5, column "
        "\"VALUE\": \"1,5\" is not a number";
    std::vector<ReportCase> cases;
    ReportDocument sample;
    sample.base_path = "/home/ing/TEMP";
    sample.project_order = "1";
    sample.analyses = {
        analysis("BEM 015 Stütze", "STAB_IS_0002", RunState::full_load, 100, full),
        analysis("Überzug_Achse_A_bis_F_Geschoss_3_links", "STAB_IS_0001", RunState::refined, 90,
                 full),
        failed("NC 101", "NL_0001", error),
        analysis("IMP 002", "GLOB_IMP_0001", RunState::full_load, 100, full),
    };
    cases.push_back({"long names, 100 %, an error, Stütze",
                     sample,
                     {"Applied", "Converged", "Verdict", "100" + nbsp + "%", "Stütze",
                      "STAB_IS_0001", "STAB_IS_0002", "GLOB_IMP_0001", "Nonlinear", "stability",
                      "\"VALUE\":", "$001$064.GRF1000001:", "85-87.5" + nbsp + "%"}});
    // A name without spaces, longer than its column can be at 6 points: it breaks after
    // an underscore, between its parts, and each part stays whole.
    ReportDocument joined = sample;
    joined.analyses.push_back(analysis("Ueberzug_Achse_A_bis_F_Geschoss_3_links_und_rechts",
                                       "STAB_IS_0003", RunState::refined, 90, full));
    cases.push_back({"a name of parts joined by underscores",
                     joined,
                     {"Applied", "Converged", "100" + nbsp + "%", "Ueberzug_", "Geschoss_",
                      "rechts", "STAB_IS_0003", "Stütze"}});
    // A word longer than any column can be at the smallest font: it alone breaks, where
    // its cell ends, and is printed complete; everything else stays whole.
    ReportDocument crowded = sample;
    crowded.analyses.push_back(
        analysis(std::string(70, 'W'), "NL_0002", RunState::refined, 80, full));
    cases.push_back({"a name of 70 letters without a break",
                     crowded,
                     {"Applied", "Converged", "100" + nbsp + "%", "Stütze", "NL_0002"}});
    return cases;
}

TEST(ReportPdf, TheOverviewPrintsEveryWordWhole) {
    for (const ReportCase& c : report_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<DrawnText> drawn = drawn_report(c.document);
        for (const DrawnText& t : drawn) {
            // Inside its cell, and on the page.
            if (t.clip) {
                EXPECT_GE(t.box.left(), t.clip->left() - 0.5) << t.text.toStdString();
                EXPECT_LE(t.box.right(), t.clip->right() + 0.5) << t.text.toStdString();
            }
            EXPECT_GE(t.box.left(), -0.5) << t.text.toStdString();
            EXPECT_LE(t.box.right(), 680.5) << t.text.toStdString();
        }
        for (const QString& word : c.whole) {
            const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& t) {
                return t.page == 1 && t.text.contains(word);
            });
            EXPECT_TRUE(found) << word.toStdString();
        }
        qsizetype letters = 0;
        for (const DrawnText& t : drawn)
            if (t.page == 1)
                letters += t.text.count('W');
        EXPECT_EQ(letters,
                  c.document.analyses.back().analysis.name == std::string(70, 'W') ? 70 : 0);
    }
}

TEST(ReportPdf, EveryPageSaysWhichItIsOfHowManyWhereFromAndWhen) {
    const ReportDocument document = report_cases().front().document;
    const std::vector<DrawnText> drawn = drawn_report(document);
    const int pages = 1 + static_cast<int>(document.analyses.size());
    for (int page = 1; page <= pages; ++page) {
        QString text;
        for (const DrawnText& t : drawn)
            if (t.page == page)
                text += t.text;
        EXPECT_TRUE(
            text.contains("Page " + QString::number(page) + " of " + QString::number(pages)))
            << page;
        EXPECT_TRUE(text.contains("Base TEMP path: /home/ing/TEMP · 2025-01-31 12:00")) << page;
    }
    EXPECT_EQ(drawn.back().page, pages);
}

} // namespace
} // namespace convdiag
