#include "graphs/qt/figure/series_curve.h"

#include "base/core/geometry.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/figure/figure_style.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace convdiag {

namespace {

/// Returns the part of the segment from a to b inside `r`, or nothing.
std::optional<QLineF> clipped(QPointF a, QPointF b, const QRectF& r) {
    const auto t =
        clip_segment({r.left(), r.top(), r.right(), r.bottom()}, {a.x(), a.y()}, {b.x(), b.y()});
    if (!t)
        return std::nullopt;
    const QPointF d = b - a;
    return QLineF(a + t->first * d, a + t->second * d);
}

/// Returns `line` cut to `r`: the pieces inside, separated by NaN gaps.
QVector<QPointF> cut_to(const QVector<QPointF>& line, const QRectF& r) {
    const QPointF gap(std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::quiet_NaN());
    QVector<QPointF> result;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const std::optional<QLineF> piece = clipped(line[i - 1], line[i], r);
        if (!piece || std::isnan(piece->x1()) || std::isnan(piece->x2())) {
            if (!result.isEmpty() && !std::isnan(result.back().x()))
                result.push_back(gap);
            continue;
        }
        if (result.isEmpty() || result.back() != piece->p1()) {
            if (!result.isEmpty() && !std::isnan(result.back().x()))
                result.push_back(gap);
            result.push_back(piece->p1());
        }
        result.push_back(piece->p2());
    }
    return result;
}

/// A run of consecutive vertices in one pixel column draws the same as its first, lowest,
/// highest and last vertex, in the order they come: the stroke between them reaches from
/// the lowest to the highest whatever lies between, and the first and the last join it to
/// the columns on either side. A hundred thousand points become at most four per column.
/// Vertices come one by one, in the painter's coordinates, `ratio` device pixels to one of
/// them; a gap (NaN) is a run of its own.
class ColumnThinner {
  public:
    ColumnThinner(QVector<QPointF>& kept, double ratio) : kept_(kept), ratio_(ratio) {}

    void add(QPointF p) {
        const double c = std::isnan(p.x()) || std::isnan(p.y())
                             ? std::numeric_limits<double>::quiet_NaN()
                             : std::floor(p.x() * ratio_);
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
    /// A vertex and its place in the run.
    struct Vertex {
        QPointF point;
        qsizetype index = 0;
    };
    QVector<QPointF>& kept_;
    double ratio_;
    qsizetype count_ = 0;
    double column_ = 0;
    Vertex first_, low_, high_, last_;
};

/// A position rounded to half pixels, std::round(2 * v), as its pixel and whether it is
/// that pixel's middle (1) or its corner (0).
struct HalfPixel {
    int pixel, half;
};
HalfPixel half_pixel(double v) {
    const double h = v * 2;
    if (!(std::abs(h) < 1e9)) { // far off any device, and never a point drawn
        const double r = std::round(h);
        const int pixel = static_cast<int>(std::floor(r / 2));
        return {pixel, static_cast<int>(r - 2.0 * pixel)};
    }
    // The same, in integers: the fraction left by truncation is exact, and a tie goes
    // away from zero.
    auto r = static_cast<long long>(h);
    const double fraction = h - static_cast<double>(r);
    if (fraction >= 0.5)
        ++r;
    else if (fraction <= -0.5)
        --r;
    return {static_cast<int>(r >> 1), static_cast<int>(r & 1)};
}

} // namespace

AxisPixel::AxisPixel(const QCPAxis& axis)
    : vertical_(axis.orientation() == Qt::Vertical), lower_(axis.range().lower),
      size_(axis.range().size()),
      length_(vertical_ ? axis.axisRect()->height() : axis.axisRect()->width()),
      start_(vertical_ ? axis.axisRect()->bottom() : axis.axisRect()->left()) {}

void SeriesCurve::Bounds::add(double x, double y) {
    finite = finite && std::isfinite(x) && std::isfinite(y);
    if (points == 0) {
        x_min = x_max = x;
        y_min = y_max = y;
    } else {
        x_min = std::min(x_min, x);
        x_max = std::max(x_max, x);
        y_min = std::min(y_min, y);
        y_max = std::max(y_max, y);
    }
    ++points;
}

SeriesCurve::SeriesCurve(QCPAxis* x_axis, QCPAxis* y_axis, const SeriesPart& part,
                         QSharedPointer<QCPCurveDataContainer> points)
    : QCPCurve(x_axis, y_axis), colour_(part.colour.r, part.colour.g, part.colour.b),
      line_(part.line), marker_(part.marker) {
    const double px_per_pt = figure_style::pixels_per_point;
    const QColor& colour = colour_;
    setName(from_utf8(part.name));
    setSelectable(QCP::stNone);

    QPen pen(colour, figure_style::line_width_pt * px_per_pt);
    pen.setJoinStyle(Qt::BevelJoin);
    const QVector<qreal> dashes = figure_style::dash_pattern(part.line);
    if (!dashes.isEmpty()) {
        pen.setDashPattern(dashes);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setCapStyle(Qt::SquareCap);
    }
    setPen(pen);
    if (part.line == convdiag::LineStyle::none)
        setLineStyle(QCPCurve::lsNone);
    switch (part.marker) {
    case Marker::filled_circle:
        setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle,
                                        QPen(colour, figure_style::marker_edge_pt * px_per_pt),
                                        QBrush(colour), figure_style::marker_size_pt * px_per_pt));
        break;
    case Marker::open_circle:
    case Marker::open_square:
        setScatterStyle(
            QCPScatterStyle(part.marker == Marker::open_circle ? QCPScatterStyle::ssCircle
                                                               : QCPScatterStyle::ssSquare,
                            QPen(colour, figure_style::open_marker_edge_pt * px_per_pt),
                            Qt::NoBrush, figure_style::open_marker_size_pt * px_per_pt));
        break;
    case Marker::none:
        setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        break;
    }
    square_ = part.marker == Marker::open_square;

    const auto n = std::min(part.x.size(), part.y.size());
    for (std::size_t i = 0; i < n; ++i)
        bounds_.add(part.x[i], part.y[i]);
    // A million points take tens of milliseconds to copy in: a window opening on a large
    // table has them made on the thread that read it.
    setData(points && static_cast<std::size_t>(points->size()) == n ? points : points_of(part));
}

QSharedPointer<QCPCurveDataContainer> SeriesCurve::points_of(const SeriesPart& part) {
    // What setData(order, keys, values, true) makes: the points in order, their order
    // their index.
    const auto n = std::min(part.x.size(), part.y.size());
    QVector<QCPCurveData> points;
    points.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i)
        points.push_back(QCPCurveData(static_cast<double>(i), part.x[i], part.y[i]));
    auto container = QSharedPointer<QCPCurveDataContainer>::create();
    container->add(points, true);
    return container;
}

bool SeriesCurve::extend(const SeriesPart& part, std::size_t known) {
    if (colour_ != QColor(part.colour.r, part.colour.g, part.colour.b) || line_ != part.line ||
        marker_ != part.marker || name() != from_utf8(part.name))
        return false;
    const auto n = std::min(part.x.size(), part.y.size());
    const QSharedPointer<QCPCurveDataContainer> points = data();
    if (static_cast<std::size_t>(points->size()) > n)
        return false;
    // The same bits, as a curve drawn anew from `part` would hold.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::size_t i = 0;
    if (known >= static_cast<std::size_t>(points->size())) {
        i = static_cast<std::size_t>(points->size());
    } else {
        for (auto it = points->constBegin(); it != points->constEnd(); ++it, ++i)
            if (!same(it->key, part.x[i]) || !same(it->value, part.y[i]))
                return false;
    }
    if (i == n)
        return true;
    QVector<QCPCurveData> added;
    added.reserve(static_cast<qsizetype>(n - i));
    for (; i < n; ++i) {
        added.push_back(QCPCurveData(static_cast<double>(i), part.x[i], part.y[i]));
        bounds_.add(part.x[i], part.y[i]);
    }
    points->add(added, true);
    return true;
}

inline bool SeriesCurve::claim(QPointF point, QPointF shift, int half, Stamp& stamp) const {
    if (std::isnan(point.x()) || std::isnan(point.y()))
        return false;
    // Positions rounded to half pixels: the phase picks the marker image.
    const HalfPixel x = half_pixel(point.x() + shift.x());
    const HalfPixel y = half_pixel(point.y() + shift.y());
    // A pixel refused once is refused for the rest of the draw, and a point is most often
    // on the pixel of the one before.
    if (x.pixel == refused_.x() && y.pixel == refused_.y())
        return false;
    // One marker per pixel: another within half a pixel of it would look the same.
    if (!stamps_.claim(x.pixel, y.pixel, 0)) {
        refused_ = QPoint(x.pixel, y.pixel);
        return false;
    }
    stamp = {x.pixel - half, y.pixel - half, x.half | (y.half << 1)};
    return true;
}

bool SeriesCurve::draw_directly(QCPPainter* painter) {
    // QCPCurve::draw, where every point lies inside the axes, the data is the one
    // unselected segment and nothing is filled: getCurveLines then gives each point's
    // coordsToPixels in order, and getScatters the same points again. Anything else, a
    // vector target, a logarithmic or reversed axis, a point not finite or data changed
    // other than by extend, takes QCustomPlot's road.
    const QCPAxis* key_axis = keyAxis();
    const QCPAxis* value_axis = valueAxis();
    const qsizetype n = mDataContainer->size();
    if (!direct_ || n == 0 || bounds_.points != n || !bounds_.finite || !key_axis || !value_axis ||
        key_axis->orientation() == value_axis->orientation() || !selection().isEmpty() ||
        mBrush.style() != Qt::NoBrush || mScatterSkip != 0 || !can_stamp(*painter) ||
        ignores_clip(*painter))
        return false;
    for (const QCPAxis* axis : {key_axis, value_axis})
        if (axis->scaleType() != QCPAxis::stLinear || axis->rangeReversed() || !axis->axisRect())
            return false;
    // The bounds of getCurveLines' region 5 and of getScatters' ranges, as they compute
    // them: a point is inside when it is on a bound.
    auto inside = [&](double margin) {
        auto reaches = [margin](const QCPAxis& axis, double lowest, double highest) {
            const double lower = axis.pixelToCoord(axis.coordToPixel(axis.range().lower) -
                                                   margin * axis.pixelOrientation());
            const double upper = axis.pixelToCoord(axis.coordToPixel(axis.range().upper) +
                                                   margin * axis.pixelOrientation());
            return lower <= lowest && highest <= upper;
        };
        return reaches(*key_axis, bounds_.x_min, bounds_.x_max) &&
               reaches(*value_axis, bounds_.y_min, bounds_.y_max);
    };
    const bool line = mLineStyle != lsNone;
    const bool markers = !mScatterStyle.isNone();
    if ((line && !inside(qMax(qreal(1.0), qreal(mPen.widthF() * 0.75)))) ||
        (markers && !inside(mScatterStyle.size())))
        return false;

    const AxisPixel key_pixel(*key_axis), value_pixel(*value_axis);
    const bool key_across = key_axis->orientation() == Qt::Horizontal;
    QVector<QPointF> kept;
    kept.reserve(std::min<qsizetype>(n, 4096));
    ColumnThinner thinner(kept, painter->device()->devicePixelRatioF());
    int half = 0;
    QPointF shift;
    direct_stamps_.clear();
    if (markers) {
        half = prepare_markers(*painter, mScatterStyle);
        shift = start_stamps(*painter, half, static_cast<std::size_t>(n));
    }
    // The pixels are claimed in this one pass; the markers are stamped after the line, over
    // it, as QCPCurve::draw draws them. The pixels of a block of points are worked out
    // together, so that their divisions run side by side, and no vector as long as the data
    // is built.
    Stamp stamp{};
    constexpr qsizetype block = 256;
    std::array<double, block> keys, values;
    const auto end = mDataContainer->constEnd();
    for (auto it = mDataContainer->constBegin(); it != end;) {
        const qsizetype m = std::min<qsizetype>(block, end - it);
        for (qsizetype j = 0; j < m; ++j) {
            keys[j] = key_pixel(it[j].key);
            values[j] = value_pixel(it[j].value);
        }
        for (qsizetype j = 0; j < m; ++j) {
            const QPointF point =
                key_across ? QPointF(keys[j], values[j]) : QPointF(values[j], keys[j]);
            if (line)
                thinner.add(point);
            if (markers && claim(point, shift, half, stamp))
                direct_stamps_.push_back(stamp);
        }
        it += m;
    }
    thinner.finish();

    applyFillAntialiasingHint(painter);
    painter->setBrush(mBrush);
    painter->setPen(Qt::NoPen);
    if (line) {
        painter->setPen(mPen);
        painter->setBrush(Qt::NoBrush);
        draw_thinned(painter, std::move(kept));
    }
    if (markers) {
        painter->save();
        painter->resetTransform();
        for (const Stamp& s : direct_stamps_)
            painter->drawImage(QPoint(s.x, s.y), markers_[static_cast<std::size_t>(s.phase)]);
        painter->restore();
    }
    if (mSelectionDecorator)
        mSelectionDecorator->drawDecoration(painter, selection());
    return true;
}

void SeriesCurve::draw(QCPPainter* painter) {
    if (drawn_before_ && drawn_before_(*painter))
        return;
    drawn_directly_ = draw_directly(painter);
    if (!drawn_directly_)
        QCPCurve::draw(painter);
}

void SeriesCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const {
    // A vector file's curve comes thinned for its device already (thin_for_device): its
    // columns are the device's, not the painter's.
    if (painter->modes().testFlag(QCPPainter::pmVectorized)) {
        draw_thinned(painter, lines);
        return;
    }
    QVector<QPointF> kept;
    kept.reserve(std::min<qsizetype>(lines.size(), 4096));
    ColumnThinner thinner(kept, painter->device()->devicePixelRatioF());
    for (const QPointF& point : lines)
        thinner.add(point);
    thinner.finish();
    draw_thinned(painter, std::move(kept));
}

void SeriesCurve::draw_thinned(QCPPainter* painter, QVector<QPointF> kept) const {
    // The rasterizer fills one long stroke that crosses itself many times far more slowly
    // than the same stroke in short pieces; the dashes run on from piece to piece.
    constexpr qsizetype long_line = 256, piece = 16;
    if (ignores_clip(*painter))
        kept = cut_to(kept, QRectF(clipRect()));
    if (kept.size() <= long_line) {
        QCPCurve::drawCurveLine(painter, kept);
        return;
    }
    QPen pen = painter->pen();
    const bool dashed = pen.style() != Qt::SolidLine;
    const double width = std::max(1.0, pen.widthF());
    double offset = pen.dashOffset();
    for (qsizetype start = 0; start + 1 < kept.size(); start += piece) {
        const QVector<QPointF> part = kept.mid(start, std::min(piece + 1, kept.size() - start));
        if (dashed) {
            pen.setDashOffset(offset);
            painter->setPen(pen);
            for (qsizetype i = 1; i < part.size(); ++i) {
                const double step = QLineF(part[i - 1], part[i]).length();
                if (std::isfinite(step))
                    offset += step / width;
            }
        }
        QCPCurve::drawCurveLine(painter, part);
    }
}

int SeriesCurve::prepare_markers(const QCPPainter& painter, const QCPScatterStyle& style) const {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const double radius = style.size() / 2;
    const double edge = style.pen().widthF();
    const int half = static_cast<int>(std::ceil(radius + edge / 2)) + 1;
    if (marker_ratio_ != ratio) {
        for (int phase = 0; phase < 4; ++phase) {
            const int side = 2 * half + 1;
            QImage image(QSize(qCeil(side * ratio), qCeil(side * ratio)),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(ratio);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(style.pen());
            p.setBrush(style.brush());
            const QPointF centre(half + 0.5 * (phase & 1), half + 0.5 * (phase >> 1));
            if (square_)
                p.drawRect(
                    QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
            else
                p.drawEllipse(centre, radius, radius);
            p.end();
            markers_[static_cast<std::size_t>(phase)] = std::move(image);
        }
        marker_ratio_ = ratio;
    }
    return half;
}

QPointF SeriesCurve::start_stamps(const QCPPainter& painter, int half, std::size_t points) const {
    const QPointF shift(painter.transform().dx(), painter.transform().dy());
    stamps_.reset(
        QRectF(clipRect()).translated(shift).toAlignedRect().adjusted(-half, -half, half, half),
        points);
    refused_ = QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    return shift;
}

void SeriesCurve::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                                  const QCPScatterStyle& style) const {
    if (ignores_clip(*painter)) {
        QVector<QPointF> inside;
        const QRectF area(clipRect());
        for (const QPointF& point : points)
            if (area.contains(point))
                inside.push_back(point);
        QCPCurve::drawScatterPlot(painter, inside, style);
        return;
    }
    if (!can_stamp(*painter)) {
        QCPCurve::drawScatterPlot(painter, points, style);
        return;
    }
    const int half = prepare_markers(*painter, style);
    const QPointF shift = start_stamps(*painter, half, static_cast<std::size_t>(points.size()));
    painter->save();
    painter->resetTransform();
    Stamp stamp{};
    for (const QPointF& point : points)
        if (claim(point, shift, half, stamp))
            painter->drawImage(QPoint(stamp.x, stamp.y),
                               markers_[static_cast<std::size_t>(stamp.phase)]);
    painter->restore();
}

} // namespace convdiag
