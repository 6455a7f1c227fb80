#include "graphs/qt/figure/curve_image.h"

#include "base/core/geometry.h"
#include "graphs/qt/figure/figure_style.h"
#include "graphs/qt/figure/stamp_grid.h"

#include <QLineF>
#include <QPen>
#include <QVector>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace convdiag {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/// How a part looks, in device pixels of `scale` to one figure pixel.
struct Look {
    QPen line;         ///< Qt::NoPen when the part has no line
    QPen edge;         ///< the marker's edge
    QBrush fill;       ///< the marker's inside
    double radius = 0; ///< half the marker's size; 0 when it has none
    bool square = false;

    Look(const SeriesPart& part, double scale) {
        using namespace figure_style;
        const QColor colour(part.colour.r, part.colour.g, part.colour.b);
        const double px = pixels_per_point * scale;
        if (part.line == LineStyle::none) {
            line = QPen(Qt::NoPen);
        } else {
            line = QPen(colour, line_width_pt * px);
            line.setJoinStyle(Qt::BevelJoin);
            const QVector<qreal> dashes = dash_pattern(part.line);
            if (!dashes.isEmpty()) {
                line.setDashPattern(dashes);
                line.setCapStyle(Qt::FlatCap);
            } else {
                line.setCapStyle(Qt::SquareCap);
            }
        }
        switch (part.marker) {
        case Marker::filled_circle:
            edge = QPen(colour, marker_edge_pt * px);
            fill = QBrush(colour);
            radius = marker_size_pt * px / 2;
            break;
        case Marker::open_circle:
        case Marker::open_square:
            edge = QPen(colour, open_marker_edge_pt * px);
            fill = QBrush(Qt::NoBrush);
            radius = open_marker_size_pt * px / 2;
            square = part.marker == Marker::open_square;
            break;
        case Marker::none:
            break;
        }
    }
    bool has_line() const { return line.style() != Qt::NoPen; }
    bool has_marker() const { return radius > 0; }
    /// How far a point's line or marker reaches from it, and one pixel more for the
    /// antialiasing.
    double reach() const {
        return std::max(has_line() ? line.widthF() : 0.0, 2 * radius + edge.widthF()) / 2 + 1;
    }
    void draw_marker(QPainter& painter, QPointF centre) const {
        if (square)
            painter.drawRect(
                QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
        else
            painter.drawEllipse(centre, radius, radius);
    }
};

/// Returns `line` cut to `r`: the pieces inside, separated by gaps (NaN).
QVector<QPointF> cut_to(const QVector<QPointF>& line, const QRectF& r) {
    const QPointF gap(nan, nan);
    QVector<QPointF> result;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const auto t = clip_segment({r.left(), r.top(), r.right(), r.bottom()}, {a.x(), a.y()},
                                    {b.x(), b.y()});
        const QPointF p1 = t ? a + t->first * (b - a) : QPointF();
        const QPointF p2 = t ? a + t->second * (b - a) : QPointF();
        if (!t || std::isnan(p1.x()) || std::isnan(p2.x())) {
            if (!result.isEmpty() && !std::isnan(result.back().x()))
                result.push_back(gap);
            continue;
        }
        if (result.isEmpty() || result.back() != p1) {
            if (!result.isEmpty() && !std::isnan(result.back().x()))
                result.push_back(gap);
            result.push_back(p1);
        }
        result.push_back(p2);
    }
    return result;
}

/// A run of consecutive vertices in one device pixel column draws the same as its first,
/// lowest, highest and last vertex, in the order they come: the stroke between them reaches
/// from the lowest to the highest whatever lies between, and the first and the last join it
/// to the columns on either side. A hundred thousand points become at most four per column.
/// Vertices come one by one, in device pixels; a gap (NaN) is a run of its own.
class ColumnThinner {
  public:
    explicit ColumnThinner(QVector<QPointF>& kept) : kept_(kept) {}

    void add(QPointF p) {
        const double c = std::isnan(p.x()) || std::isnan(p.y()) ? nan : std::floor(p.x());
        if (count_ > 0 && (c != column_ || std::isnan(c)))
            finish();
        if (count_ == 0) {
            column_ = c;
            first_ = low_ = high_ = {p, 0};
        } else {
            if (p.y() < low_.point.y())
                low_ = {p, count_};
            if (p.y() > high_.point.y())
                high_ = {p, count_};
        }
        last_ = {p, count_};
        ++count_;
    }

    /// Ends the run of the last column.
    void finish() {
        if (count_ == 0)
            return;
        // The four in the order they came; one vertex may be two or more of them.
        std::array<Vertex, 4> run{first_, low_, high_, last_};
        if (run[1].index > run[2].index)
            std::swap(run[1], run[2]);
        qsizetype previous = -1;
        for (const Vertex& v : run)
            if (v.index != previous) {
                kept_.push_back(v.point);
                previous = v.index;
            }
        count_ = 0;
    }

  private:
    struct Vertex {
        QPointF point;
        qsizetype index = 0;
    };
    QVector<QPointF>& kept_;
    qsizetype count_ = 0;
    double column_ = 0;
    Vertex first_, low_, high_, last_;
};

/// Draws the polyline `kept`, split at its gaps: a long one in short pieces, as the
/// rasterizer fills one long stroke that crosses itself many times far more slowly than the
/// same stroke in pieces. The dashes run on from piece to piece.
void draw_line(QPainter& painter, const QVector<QPointF>& kept, QPen pen) {
    constexpr qsizetype long_line = 256, piece = 16;
    const bool dashed = pen.style() != Qt::SolidLine;
    const double width = std::max(1.0, pen.widthF());
    double offset = pen.dashOffset();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    auto draw_run = [&](const QPointF* first, qsizetype n) {
        if (n < 2)
            return;
        if (n <= long_line) {
            painter.drawPolyline(first, static_cast<int>(n));
            return;
        }
        for (qsizetype start = 0; start + 1 < n; start += piece) {
            const qsizetype count = std::min(piece + 1, n - start);
            if (dashed) {
                pen.setDashOffset(offset);
                painter.setPen(pen);
                for (qsizetype i = 1; i < count; ++i)
                    offset += QLineF(first[start + i - 1], first[start + i]).length() / width;
            }
            painter.drawPolyline(first + start, static_cast<int>(count));
        }
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i <= kept.size(); ++i)
        if (i == kept.size() || std::isnan(kept[i].x()) || std::isnan(kept[i].y())) {
            draw_run(kept.constData() + start, i - start);
            start = i + 1;
        }
}

/// A position rounded to half pixels, std::round(2 * v), as its pixel and whether it is
/// that pixel's middle (1) or its corner (0).
struct HalfPixel {
    int pixel, half;
};
inline HalfPixel half_pixel(double v) {
    // In integers: the fraction left by truncation is exact, and a tie goes away from zero,
    // as std::round does (a million points a drawing). Only values of a device are given.
    const double h = v * 2;
    auto r = static_cast<long long>(h);
    const double fraction = h - static_cast<double>(r);
    if (fraction >= 0.5)
        ++r;
    else if (fraction <= -0.5)
        --r;
    return {static_cast<int>(r >> 1), static_cast<int>(r & 1)};
}

/// The marker of a part at the four half-pixel phases, so that stamped markers sit on the
/// line; `half` is its reach around its pixel.
struct MarkerImages {
    std::array<QImage, 4> phases;
    int half = 0;

    explicit MarkerImages(const Look& look) {
        half = static_cast<int>(std::ceil(look.radius + look.edge.widthF() / 2)) + 1;
        const int side = 2 * half + 1;
        for (int phase = 0; phase < 4; ++phase) {
            QImage image(QSize(side, side), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(look.edge);
            p.setBrush(look.fill);
            look.draw_marker(p, QPointF(half + 0.5 * (phase & 1), half + 0.5 * (phase >> 1)));
            p.end();
            phases[static_cast<std::size_t>(phase)] = std::move(image);
        }
    }
};

/// Where a part's line is drawn from (the device's area, widened by how far a line reaches):
/// vertices far outside it are cut away, which the rasterizer would otherwise take a long
/// time over or get wrong at coordinates of billions.
QRectF guard_of(const CurveCanvas& canvas, const Look& look) {
    const double reach = look.reach() + 2;
    return canvas.clip.adjusted(-reach, -reach, reach, reach);
}

} // namespace

std::vector<CurvePart> curve_parts(const FigureDescription& figure) {
    std::vector<CurvePart> parts;
    parts.reserve(figure.parts.size());
    for (const SeriesPart& part : figure.parts)
        parts.push_back(std::make_shared<const SeriesPart>(part));
    return parts;
}

QImage curve_image(const std::vector<CurvePart>& parts, const CurveCanvas& canvas) {
    const QRect area = canvas.area();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // In device pixels: the image's corner is the axes' corner on the device.
    painter.translate(-area.topLeft());
    painter.setClipRect(canvas.clip);
    StampGrid stamps;
    QVector<QPointF> kept;
    std::vector<QPoint> stamped;
    std::vector<int> phases;
    for (const CurvePart& part : parts) {
        if (!part)
            continue;
        const Look look(*part, canvas.scale);
        const std::size_t n = std::min(part->x.size(), part->y.size());
        const bool line = look.has_line();
        const bool markers = look.has_marker();
        std::optional<MarkerImages> marker;
        QRect marker_area;
        if (markers) {
            marker.emplace(look);
            const int half = marker->half;
            marker_area = canvas.clip.toAlignedRect().adjusted(-half, -half, half, half);
            stamps.reset(marker_area, n);
        }
        kept.clear();
        kept.reserve(static_cast<qsizetype>(std::min<std::size_t>(n, 4096)));
        stamped.clear();
        phases.clear();
        ColumnThinner thinner(kept);
        QPoint refused(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
        const QRectF guard = guard_of(canvas, look);
        const double guard_left = guard.left(), guard_right = guard.right();
        const double guard_top = guard.top(), guard_bottom = guard.bottom();
        // Where a marker may be stamped, in half pixels' pixels (marker_area, inclusive).
        const double stamp_left = marker_area.left() - 1, stamp_right = marker_area.right() + 1;
        const double stamp_top = marker_area.top() - 1, stamp_bottom = marker_area.bottom() + 1;
        bool outside = false;
        // The pixels of a block of points are worked out together, so that their
        // arithmetic runs side by side.
        constexpr std::size_t block = 256;
        std::array<double, block> xs, ys;
        for (std::size_t first = 0; first < n; first += block) {
            const std::size_t m = std::min(block, n - first);
            for (std::size_t j = 0; j < m; ++j) {
                xs[j] = canvas.x(part->x[first + j]);
                ys[j] = canvas.y(part->y[first + j]);
            }
            for (std::size_t j = 0; j < m; ++j) {
                const QPointF p(xs[j], ys[j]);
                if (line) {
                    thinner.add(p);
                    outside = outside || !(guard_left <= xs[j] && xs[j] <= guard_right &&
                                           guard_top <= ys[j] && ys[j] <= guard_bottom);
                }
                // Not a number, or far off the device: no marker there.
                if (!markers || !(stamp_left <= xs[j] && xs[j] <= stamp_right &&
                                  stamp_top <= ys[j] && ys[j] <= stamp_bottom))
                    continue;
                const HalfPixel hx = half_pixel(xs[j]), hy = half_pixel(ys[j]);
                // One marker per pixel: another within half a pixel of it looks the same. A
                // pixel refused once is refused for the rest of the part, and a point is
                // most often on the pixel of the one before.
                if ((hx.pixel == refused.x() && hy.pixel == refused.y()) ||
                    hx.pixel < marker_area.left() || hx.pixel > marker_area.right() ||
                    hy.pixel < marker_area.top() || hy.pixel > marker_area.bottom())
                    continue;
                if (!stamps.claim(hx.pixel, hy.pixel, 0)) {
                    refused = QPoint(hx.pixel, hy.pixel);
                    continue;
                }
                stamped.emplace_back(hx.pixel - marker->half, hy.pixel - marker->half);
                phases.push_back(hx.half | (hy.half << 1));
            }
        }
        thinner.finish();
        if (line)
            draw_line(painter, outside ? cut_to(kept, guard) : kept, look.line);
        // The markers over the line.
        for (std::size_t i = 0; i < stamped.size(); ++i)
            painter.drawImage(stamped[i], marker->phases[static_cast<std::size_t>(phases[i])]);
    }
    painter.end();
    image.setDevicePixelRatio(canvas.ratio);
    return image;
}

void paint_curve_vectors(QPainter& painter, const std::vector<CurvePart>& parts, AxisToDevice x,
                         AxisToDevice y, const QRectF& axes) {
    const QTransform to_device = painter.deviceTransform();
    const double scale = to_device.m11();
    const AxisToDevice x_device{to_device.dx() + to_device.m11() * x.offset,
                                to_device.m11() * x.scale};
    const AxisToDevice y_device{to_device.dy() + to_device.m22() * y.offset,
                                to_device.m22() * y.scale};
    const QRectF view = to_device.mapRect(axes);
    const bool cut = ignores_clip(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QVector<QPointF> line;
    for (const CurvePart& part : parts) {
        if (!part)
            continue;
        const Look look(*part, 1);
        const std::vector<std::size_t> kept = thin_for_device(
            part->x, part->y, x_device, y_device,
            {view.left(), view.top(), view.right(), view.bottom()}, scale * (look.reach()));
        line.clear();
        line.reserve(static_cast<qsizetype>(kept.size()));
        for (std::size_t i : kept)
            line.push_back(QPointF(x(part->x[i]), y(part->y[i])));
        if (look.has_line())
            draw_line(painter, cut ? cut_to(line, axes) : line, look.line);
        if (!look.has_marker())
            continue;
        painter.setPen(look.edge);
        painter.setBrush(look.fill);
        const QRectF shown =
            cut ? axes : axes.adjusted(-look.reach(), -look.reach(), look.reach(), look.reach());
        for (const QPointF& p : line)
            if (shown.contains(p))
                look.draw_marker(painter, p);
    }
    painter.restore();
}

} // namespace convdiag
