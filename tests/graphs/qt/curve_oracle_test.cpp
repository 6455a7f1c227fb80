// Every drawing of a figure's curves checked against the rows themselves: a reference
// drawn here, every point in file order with QPainter::drawPolyline at the figure's axis
// mapping, against the window's grab and the PNG pixel for pixel, and the vertices of the
// SVG's and PDF's lines against the rows' order.

#include "graphs/core/comparison.h"
#include "graphs/core/convergence_table.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_request.h"
#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/figure_style.h"
#include "graphs/qt/window/figure_window.h"
#include "tests/graphs/qt/figure_fixture.h"
#include "tests/graphs/qt/window_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/sample_tree.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

using namespace convdiag;

namespace {

FakePlatform& platform() {
    static FakePlatform fake;
    return fake;
}

/// One figure to check: a table, the graph drawn of it, and the view (the home view when
/// none is given).
struct Case {
    std::string what;
    std::string grf;
    GraphKind graph = GraphKind::force;
    std::string entity = "u";
    std::optional<FigureView> view;
    bool labels = true;
    bool comparison = false; ///< the sample tree's analyses compared (grf unused)
};

std::string sample_grf(const sample_tree::Analysis& a) {
    std::ifstream in(std::string(CONVDIAG_SOURCE_DIR) + "/examples/TEMP/$001$064.EP_Model_1/" +
                         std::string(a.folder) + "/" + std::string(a.grf),
                     std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// A GRF table of u rows, (force, value, step) each, in the order given.
struct Row {
    double force, value, step;
};
std::string grf_of(const std::vector<Row>& rows) {
    std::ostringstream out;
    out.precision(17);
    out << "NNC;ID;STEP;INCR;ITER;PAR;PERCENT_FORCE;VALUE;NODE\n";
    int id = 1, iter = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        iter = i > 0 && rows[i].force == rows[i - 1].force ? iter + 1 : 1;
        out << "1;" << id++ << ';' << rows[i].step << ";1;" << iter << ";u;" << rows[i].force << ';'
            << rows[i].value << ';' << 100 + i % 7 << '\n';
    }
    return out.str();
}

/// Levels of 10 % up to 80 % and 87.5 %, each with iterations that climb, then a
/// refinement one step down at 86.25 % that starts far lower and climbs again: every
/// level's iterations share one pixel column of Graph #A.
std::vector<Row> stepping_down() {
    std::vector<Row> rows;
    double step = 1;
    for (const double level : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 87.5})
        for (int i = 0; i < 6; ++i)
            rows.push_back({level, level / 1000 * (1 + 0.05 * i), step++});
    for (int i = 0; i < 15; ++i)
        rows.push_back({86.25, 0.03 + 0.01 * (1 - std::pow(0.7, i)), step++});
    return rows;
}

std::vector<Row> swinging() {
    std::vector<Row> rows;
    double step = 1;
    for (int level = 1; level <= 20; ++level)
        for (int i = 0; i < 12; ++i)
            rows.push_back(
                {5.0 * level, 0.001 * level + (i % 2 ? 0.004 : -0.003) / (1 + i), step++});
    return rows;
}

std::vector<Row> step_going_back() {
    std::vector<Row> rows;
    double step = 1;
    for (int i = 0; i < 120; ++i) {
        rows.push_back({10.0 + i / 4, 0.001 * i + 0.01 * std::sin(i * 0.7), step});
        step += i % 30 == 29 ? -17 : 1;
    }
    return rows;
}

std::vector<Row> dense(std::size_t n) {
    std::vector<Row> rows;
    rows.reserve(n);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / (1 << 24) - 0.5;
        const double force = 100.0 * static_cast<double>(i / 50) / static_cast<double>(n / 50);
        rows.push_back({force,
                        0.01 + 0.001 * std::sin(static_cast<double>(i) * 1e-3) + 0.002 * noise,
                        static_cast<double>(i + 1)});
    }
    return rows;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    auto add = [&all](std::string what, std::string grf, GraphKind graph, std::string entity = "u",
                      std::optional<FigureView> view = {}, bool labels = true) {
        all.push_back({std::move(what), std::move(grf), graph, std::move(entity), view, labels});
    };
    for (const sample_tree::Analysis& a : sample_tree::analyses)
        for (const GraphKind graph : {GraphKind::force, GraphKind::step})
            for (const char* entity : {"u", "phi"})
                add(std::string(a.name) + (graph == GraphKind::force ? " #A " : " #B ") + entity,
                    sample_grf(a), graph, entity);
    const std::string down = grf_of(stepping_down());
    add("refinement stepping down, #A", down, GraphKind::force);
    add("refinement stepping down, #B", down, GraphKind::step);
    add("refinement stepping down, zoomed in on it", down, GraphKind::force, "u",
        FigureView{85.8, 88, 0.025, 0.1});
    const std::string swing = grf_of(swinging());
    add("iterations swinging within each level, #A", swing, GraphKind::force);
    add("iterations swinging within each level, #B", swing, GraphKind::step);
    add("STEP going back, #B", grf_of(step_going_back()), GraphKind::step);
    const std::string many = grf_of(dense(300000));
    add("300,000 dense rows, #A", many, GraphKind::force, "u", {}, false);
    add("300,000 dense rows, #B", many, GraphKind::step, "u", {}, false);
    Case compared;
    compared.what = "the sample tree's analyses compared";
    compared.comparison = true;
    all.push_back(compared);
    return all;
}

FigureDescription figure_of(const Case& c) {
    if (c.comparison) {
        std::vector<ComparisonCurve> curves;
        for (const sample_tree::Analysis& a : sample_tree::analyses)
            curves.push_back(comparison_curve(
                parse_convergence_table(sample_grf(a), a.grf, graph_columns(GraphKind::force)),
                c.entity, false, std::string(a.name), std::string(a.type)));
        return describe_comparison(curves, c.entity, "1");
    }
    const ConvergenceTable table = parse_convergence_table(c.grf, c.what, graph_columns(c.graph));
    return c.graph == GraphKind::force ? describe_force_figure(table, c.entity, "1", "oracle")
                                       : describe_step_figure(table, c.entity, "1", "oracle");
}

/// The rows of one part at the plot's axis mapping, in logical pixels, in file order.
QVector<QPointF> mapped(const FigurePlot& plot, const SeriesPart& part) {
    const QCPAxis* x = plot.xAxis;
    const QCPAxis* y = plot.yAxis;
    QVector<QPointF> points;
    for (std::size_t i = 0; i < std::min(part.x.size(), part.y.size()); ++i)
        points.push_back({x->coordToPixel(part.x[i]), y->coordToPixel(part.y[i])});
    return points;
}

/// How much of `colour` a pixel shows over the white behind it (0 to 1), or -1 where it
/// is not that colour at all (text, grid, another series).
double share_of(QRgb pixel, const QColor& colour) {
    const double d[3] = {qRed(pixel) - 255.0, qGreen(pixel) - 255.0, qBlue(pixel) - 255.0};
    const double c[3] = {colour.red() - 255.0, colour.green() - 255.0, colour.blue() - 255.0};
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double a = (d[0] * c[0] + d[1] * c[1] + d[2] * c[2]) / cc;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += (d[i] - a * c[i]) * (d[i] - a * c[i]);
    return std::sqrt(off) < 24 ? a : -1;
}

/// White: nothing drawn there. (Under the grid, a label or an arrow a missing line could
/// not be told from a hidden one.)
bool plain(QRgb pixel) {
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 245;
}

/// The reference of one part in an image like `like` (its size and device pixel ratio):
/// its line through every row in file order, drawn `width` logical pixels wide, with the
/// markers when `markers`, cut to the axes.
QImage reference(const QImage& like, const FigurePlot& plot, const SeriesPart& part, double width,
                 bool markers) {
    QImage image(like.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(like.devicePixelRatio());
    QPainter painter(&image);
    painter.setClipRect(plot.axisRect()->rect());
    const QColor colour(part.colour.r, part.colour.g, part.colour.b);
    const QVector<QPointF> points = mapped(plot, part);
    if (part.line != LineStyle::none) {
        QPen pen(colour, width);
        if (width == 0)
            painter.setRenderHint(QPainter::Antialiasing, false);
        else
            painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        // In short pieces, each from where the last ended: Qt fills one long stroke that
        // crosses itself many times far more slowly.
        constexpr qsizetype piece = 64;
        for (qsizetype start = 0; start + 1 < points.size() || start == 0; start += piece) {
            const auto n = std::min(piece + 1, points.size() - start);
            painter.drawPolyline(points.data() + start, static_cast<int>(n));
            if (n <= 1)
                break;
        }
    }
    if (markers && part.marker != Marker::none) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // A marker is stamped at its point rounded to a half pixel: a quarter pixel off
        // on each axis at most. An open one is drawn whole here: its ring lies inside.
        const bool open = part.marker != Marker::filled_circle;
        const double r =
            (open ? figure_style::open_marker_size_pt + figure_style::open_marker_edge_pt
                  : figure_style::marker_size_pt + figure_style::marker_edge_pt) /
                2 * figure_style::pixels_per_point +
            0.36;
        for (const QPointF& p : points)
            if (part.marker == Marker::open_square)
                painter.drawRect(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r));
            else
                painter.drawEllipse(p, r, r);
    }
    return image;
}

/// Counts the pixels where `drawn` (a grab or a PNG of `plot`'s figure) and the rows'
/// line of each part differ by more than one device pixel: pixels of a part's colour
/// farther from its reference, and pixels of its reference's middle line, where the
/// drawing shows only white or grid, with none of its colour near. Gives the first few.
int curve_misses(const QImage& drawn_image, const FigurePlot& plot, const FigureDescription& figure,
                 QString& where) {
    const QImage drawn = drawn_image.convertToFormat(QImage::Format_ARGB32);
    const double ratio = drawn.devicePixelRatio();
    const QRect axes = plot.axisRect()->rect();
    const QRect device_axes(
        QPoint(qCeil(axes.left() * ratio) + 1, qCeil(axes.top() * ratio) + 1),
        QPoint(qFloor(axes.right() * ratio) - 1, qFloor(axes.bottom() * ratio) - 1));
    QRect legend;
    if (plot.legend && plot.legend->visible())
        legend = QRect(plot.legend->outerRect().topLeft() * ratio,
                       plot.legend->outerRect().bottomRight() * ratio)
                     .adjusted(-2, -2, 2, 2);
    const double width = figure_style::line_width_pt * figure_style::pixels_per_point;
    int misses = 0;
    auto miss = [&](const char* kind, int x, int y) {
        if (++misses <= 5)
            where += QString(" %1 at (%2, %3)").arg(kind).arg(x).arg(y);
    };
    for (const SeriesPart& part : figure.parts) {
        if (part.x.empty())
            continue;
        const QColor colour(part.colour.r, part.colour.g, part.colour.b);
        // Every part of this colour (a comparison's curve has two, and its markers).
        QImage stroke = reference(drawn, plot, part, width, true);
        {
            QPainter more(&stroke);
            more.resetTransform();
            for (const SeriesPart& other : figure.parts)
                if (&other != &part && other.colour == part.colour)
                    more.drawImage(QPoint(0, 0), reference(drawn, plot, other, width, true));
        }
        stroke = stroke.convertToFormat(QImage::Format_ARGB32);
        const QImage middle =
            reference(drawn, plot, part, 0, false).convertToFormat(QImage::Format_ARGB32);
        auto seen_near = [&](const QImage& image, int x, int y, int reach, auto&& is) {
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (image.rect().contains(x + dx, y + dy) && is(image.pixel(x + dx, y + dy)))
                        return true;
            return false;
        };
        // A dash's gap leaves the middle line bare for half its length on either side.
        const int reach =
            1 + (part.line == LineStyle::dashed ? qCeil(figure_style::dash_off * width * ratio / 2)
                                                : 0);
        for (int y = device_axes.top(); y <= device_axes.bottom(); ++y)
            for (int x = device_axes.left(); x <= device_axes.right(); ++x) {
                if (legend.contains(x, y))
                    continue;
                const QRgb p = drawn.pixel(x, y);
                if (share_of(p, colour) >= 0.5 &&
                    !seen_near(stroke, x, y, 1, [](QRgb r) { return qAlpha(r) > 0; }))
                    miss(qPrintable("drawn off the rows' line of " + colour.name()), x, y);
                // Where something else (text, an arrow, another part) is drawn near, it
                // may hide the line, as over it.
                if (qAlpha(middle.pixel(x, y)) > 0 && plain(p) &&
                    !seen_near(drawn, x, y, reach,
                               [&](QRgb r) { return share_of(r, colour) >= 0.25; }) &&
                    !seen_near(drawn, x, y, reach,
                               [&](QRgb r) { return !plain(r) && share_of(r, colour) < 0; }))
                    miss("rows' line not drawn", x, y);
            }
    }
    return misses;
}

/// The vertices of every stroked line of `colour` in a vector file, in logical pixels of
/// the plot, in the order the file gives them; a line that starts where the one before
/// ended goes on from it.
using Lines = QVector<QVector<QPointF>>;

/// Adds `line` unless it lies in `legend` (a legend row's sample of the part's line).
void add_line(Lines& lines, QVector<QPointF> line, const QRectF& legend) {
    if (line.size() < 2 ||
        std::all_of(line.begin(), line.end(), [&](QPointF p) { return legend.contains(p); }))
        return;
    if (!lines.isEmpty() && QLineF(lines.back().back(), line.front()).length() < 1e-3) {
        line.removeFirst();
        lines.back() += line;
    } else {
        lines.push_back(line);
    }
}

/// The SVG's lines: QSvgGenerator writes each as a polyline in the painter's coordinates,
/// with the device's scale in the transform of the group that gives its stroke.
Lines svg_lines(const QByteArray& svg, const QColor& colour, const QRectF& legend) {
    Lines lines;
    const QString text = QString::fromUtf8(svg);
    // A group holds every line drawn while the painter's state stays.
    const QRegularExpression group(
        QString("<g fill=\"none\" stroke=\"%1\"[^>]*>(.*?)</g>").arg(colour.name()),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression polyline("<polyline[^>]*points=\"([^\"]*)\"");
    for (auto m = group.globalMatch(text); m.hasNext();) {
        const QString inside = m.next().captured(1);
        for (auto p = polyline.globalMatch(inside); p.hasNext();) {
            QVector<QPointF> line;
            for (const QString& pair : p.next().captured(1).split(' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(',');
                line.push_back({xy[0].toDouble(), xy[1].toDouble()});
            }
            add_line(lines, line, legend);
        }
    }
    return lines;
}

/// The PDF's lines: Qt's PDF engine writes a page's content deflated, a stroke colour as
/// "r g b SCN", a line as "x y m", "x y l"... and "S", in the plot's coordinates.
Lines pdf_lines(const QByteArray& pdf, const QColor& colour, const QRectF& legend) {
    Lines lines;
    const QString wanted = QString("%1 %2 %3")
                               .arg(colour.redF(), 0, 'g', 6)
                               .arg(colour.greenF(), 0, 'g', 6)
                               .arg(colour.blueF(), 0, 'g', 6);
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype end = pdf.indexOf("endstream", at);
        QByteArray deflated = pdf.mid(at + 7, end - at - 7);
        if (deflated.isEmpty() || deflated[0] != char(0x78))
            continue; // not deflated
        // qUncompress wants the size in front; it grows past a guess too small.
        const quint32 guess = 1 << 20;
        deflated.prepend(char(guess & 0xff)).prepend(char((guess >> 8) & 0xff));
        deflated.prepend(char((guess >> 16) & 0xff)).prepend(char(guess >> 24));
        const QByteArray content = qUncompress(deflated);
        if (content.isEmpty())
            continue;
        bool ours = false;
        QVector<QPointF> line;
        for (const QByteArray& raw : content.split('\n')) {
            const QString l = QString::fromLatin1(raw).trimmed();
            if (l.endsWith(" SCN")) {
                const QStringList v = l.split(' ');
                ours = v.size() == 4 && QString("%1 %2 %3")
                                                .arg(v[0].toDouble(), 0, 'g', 6)
                                                .arg(v[1].toDouble(), 0, 'g', 6)
                                                .arg(v[2].toDouble(), 0, 'g', 6) == wanted;
            } else if (l.endsWith(" m") || l.endsWith(" l")) {
                const QStringList v = l.split(' ');
                if (l.endsWith(" m"))
                    line.clear();
                line.push_back({v[0].toDouble(), v[1].toDouble()});
            } else if (l == "S") {
                if (ours)
                    add_line(lines, line, legend);
                line.clear();
            } else if (!l.endsWith(" c") && l != "h") {
                line.clear();
            }
        }
    }
    return lines;
}

/// Checks that a vector file's line of a part is the rows' line as its device shows it:
/// one line whose vertices are rows in file order, from the first row to the last, and
/// that leaves out only rows lying in one device column with the rows kept on either side
/// of them, within a device pixel of the lowest and highest row kept there. Returns what is wrong,
/// or nothing.
QString check_line(const QVector<QPointF>& line, const QVector<QPointF>& rows, double column);

/// As check_line, for one of `lines` (the lines of the part's colour: a comparison's curve
/// has two parts of one colour).
QString check_rows_order(const Lines& lines, const QVector<QPointF>& rows, double column) {
    if (rows.size() < 2)
        return {};
    if (lines.isEmpty())
        return "no line";
    QString first;
    for (const QVector<QPointF>& line : lines) {
        const QString wrong = check_line(line, rows, column);
        if (wrong.isEmpty())
            return {};
        if (first.isEmpty())
            first = wrong;
    }
    return first;
}

QString check_line(const QVector<QPointF>& line, const QVector<QPointF>& rows, double column) {
    QVector<qsizetype> kept;
    qsizetype next = 0;
    for (const QPointF& v : line) {
        while (next < rows.size() && QLineF(rows[next], v).length() > 0.002)
            ++next;
        if (next == rows.size())
            return QString("vertex (%1, %2) is no row after row %3")
                .arg(v.x())
                .arg(v.y())
                .arg(kept.isEmpty() ? -1 : kept.back());
        kept.push_back(next++);
    }
    if (kept.front() != 0 || kept.back() != rows.size() - 1)
        return QString("runs from row %1 to row %2 of %3")
            .arg(kept.front())
            .arg(kept.back())
            .arg(rows.size());
    for (qsizetype k = 1; k < kept.size(); ++k) {
        const qsizetype a = kept[k - 1], b = kept[k];
        if (b == a + 1)
            continue;
        double low = std::min(rows[a].y(), rows[b].y()), high = std::max(rows[a].y(), rows[b].y());
        // The column's lowest and highest kept rows, around this gap.
        for (qsizetype j = k - 1; j >= 0 && std::abs(rows[kept[j]].x() - rows[a].x()) < column; --j)
            low = std::min(low, rows[kept[j]].y()), high = std::max(high, rows[kept[j]].y());
        for (qsizetype j = k; j < kept.size() && std::abs(rows[kept[j]].x() - rows[a].x()) < column;
             ++j)
            low = std::min(low, rows[kept[j]].y()), high = std::max(high, rows[kept[j]].y());
        for (qsizetype i = a + 1; i < b; ++i)
            if (std::abs(rows[i].x() - rows[a].x()) >= column ||
                std::abs(rows[i].x() - rows[b].x()) >= column || rows[i].y() < low - column ||
                rows[i].y() > high + column)
                return QString::asprintf("row %lld (%g, %g) left out between rows %lld (%g, %g) "
                                         "and %lld (%g, %g), kept y %g to %g",
                                         (long long)i, rows[i].x(), rows[i].y(), (long long)a,
                                         rows[a].x(), rows[a].y(), (long long)b, rows[b].x(),
                                         rows[b].y(), low, high);
    }
    return {};
}

} // namespace

class CurveOracleTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { test::close_figure_windows(); }

    void the_window_and_the_png_draw_the_rows_line() {
        QStringList failed;
        for (const Case& c : cases()) {
            const FigureDescription figure = figure_of(c);
            if (figure.parts.empty())
                continue;
            FigureWindow* window = show_figure(figure, platform());
            QVERIFY(QTest::qWaitForWindowExposed(window));
            FigurePlot* shown = window->plot();
            shown->show_labels(c.labels);
            if (c.view)
                shown->show_view(*c.view);
            shown->replot();
            QString where;
            if (const int n = curve_misses(shown->grab().toImage(), *shown, figure, where))
                failed << QString("%1, window: %2 pixels%3")
                              .arg(QString::fromStdString(c.what))
                              .arg(n)
                              .arg(where);

            auto file = test::drawn(figure);
            file->show_labels(c.labels);
            if (c.view)
                file->show_view(*c.view);
            file->replot();
            const QImage png = QImage::fromData(figure_file(*file, FigureFormat::png), "PNG");
            QCOMPARE(png.size(), file->figure_size());
            where.clear();
            if (const int n = curve_misses(png, *file, figure, where))
                failed << QString("%1, PNG: %2 pixels%3")
                              .arg(QString::fromStdString(c.what))
                              .arg(n)
                              .arg(where);
            delete window;
        }
        for (const QString& f : failed)
            qWarning("%s", qPrintable(f));
        QVERIFY2(failed.isEmpty(), qPrintable(QString("%1 drawings").arg(failed.size())));
    }

    void the_svg_and_the_pdf_keep_the_rows_order() {
        QStringList failed;
        for (const Case& c : cases()) {
            if (c.view)
                continue; // a vector file cuts lines at the axes: only whole lines here
            const FigureDescription figure = figure_of(c);
            auto plot = test::drawn(figure);
            const QByteArray svg = figure_file(*plot, FigureFormat::svg);
            const QByteArray pdf = figure_file(*plot, FigureFormat::pdf);
            // A device column of the vector files' 96 units per inch, in the plot's pixels.
            const double column = figure_style::figure_dpi / 96.0;
            const QRectF legend = plot->legend->outerRect();
            for (const SeriesPart& part : figure.parts) {
                if (part.line == LineStyle::none)
                    continue;
                const QColor colour(part.colour.r, part.colour.g, part.colour.b);
                const QVector<QPointF> rows = mapped(*plot, part);
                for (const auto& [format, lines] :
                     {std::pair{"SVG", svg_lines(svg, colour, legend)},
                      std::pair{"PDF", pdf_lines(pdf, colour, legend)}})
                    if (const QString wrong = check_rows_order(lines, rows, column);
                        !wrong.isEmpty())
                        failed << QString("%1, %2, %3: %4")
                                      .arg(QString::fromStdString(c.what),
                                           QString::fromStdString(part.name), format, wrong);
            }
        }
        for (const QString& f : failed)
            qWarning("%s", qPrintable(f));
        QVERIFY2(failed.isEmpty(), qPrintable(QString("%1 drawings").arg(failed.size())));
    }
};

QTEST_MAIN(CurveOracleTest)
#include "curve_oracle_test.moc"
