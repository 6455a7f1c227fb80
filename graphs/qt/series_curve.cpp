/*
 * Draws one data series as a parametric curve with circular markers, thinning the work for dense
 * data. The constructor turns a series part into pens, a marker style and points whose parameter
 * is their index. While drawing, the line override drops points that barely move before handing
 * the rest to QCPCurve. The marker override copies pre-rendered images where the painter allows
 * stamping and otherwise leaves the markers to QCPCurve. Those images and their pixel ratio
 * persist between drawings.
 */
#include "graphs/qt/series_curve.h"

#include "app/qt/qt_text.h"
#include "graphs/qt/figure_style.h"

#include <cmath>

namespace convdiag {

SeriesCurve::SeriesCurve(QCPAxis* x_axis, QCPAxis* y_axis, const SeriesPart& part)
    : QCPCurve(x_axis, y_axis), dashed_(part.line == convdiag::LineStyle::dashed) {
    const double px_per_pt = figure_style::pixels_per_point(*x_axis->parentPlot());
    const QColor colour(part.colour.r, part.colour.g, part.colour.b);
    setName(from_utf8(part.name));
    setSelectable(QCP::stNone);

    QPen pen(colour, figure_style::line_width_pt * px_per_pt);
    pen.setJoinStyle(Qt::RoundJoin);
    if (dashed_) {
        // Qt counts dash lengths in pen widths, so the pattern scales with the line. Flat caps
        // keep the gaps open, as square ones would lengthen each dash by half a width at both
        // ends.
        pen.setDashPattern({figure_style::dash_on, figure_style::dash_off});
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setCapStyle(Qt::SquareCap);
    }
    setPen(pen);
    setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle,
                                    QPen(colour, figure_style::marker_edge_pt * px_per_pt),
                                    QBrush(colour), figure_style::marker_size_pt * px_per_pt));

    // The shorter of the two columns sets the length; surplus values are ignored.
    const auto n = static_cast<qsizetype>(std::min(part.x.size(), part.y.size()));
    QVector<double> keys(n), values(n), order(n);
    for (qsizetype i = 0; i < n; ++i) {
        order[i] = static_cast<double>(i);
        keys[i] = part.x[static_cast<std::size_t>(i)];
        values[i] = part.y[static_cast<std::size_t>(i)];
    }
    // The index is the curve parameter, so points join in their given order even where x runs
    // backwards. It rises steadily, which lets the data be passed as already sorted.
    setData(order, keys, values, true);
}

void SeriesCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const {
    QVector<QPointF> kept;
    kept.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF& p = lines[i];
        // Distance is measured from the last point kept, so slow drift still adds up: of x = 10.0,
        // 10.3, 10.6 at equal y, followed by more points, only 10.3 goes. The final point is
        // exempt, so the line keeps its end.
        if (!kept.isEmpty() && i + 1 < lines.size()) {
            const QPointF& last = kept.back();
            if (std::abs(p.x() - last.x()) < 0.5 && std::abs(p.y() - last.y()) < 0.5)
                continue; // NaN (a gap) compares false and is kept
        }
        kept.push_back(p);
    }
    QCPCurve::drawCurveLine(painter, kept);
}

void SeriesCurve::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                                  const QCPScatterStyle& style) const {
    if (!can_stamp(*painter)) {
        QCPCurve::drawScatterPlot(painter, points, style);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const double radius = style.size() / 2;
    const double edge = style.pen().widthF();
    // The extra pixel leaves room for the half-pixel shift of the centre: radius 3 and edge 1 give
    // 5, an image 11 wide.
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
            p.drawEllipse(centre, radius, radius);
            p.end();
            markers_[static_cast<std::size_t>(phase)] = std::move(image);
        }
        marker_ratio_ = ratio;
    }

    // Device positions, rounded to half pixels: the phase picks the marker image.
    const QPointF shift(painter->transform().dx(), painter->transform().dy());
    painter->save();
    painter->resetTransform();
    // Widened by a marker's reach, since one centred just outside the clip rectangle still shows
    // inside it.
    stamps_.reset(
        QRectF(clipRect()).translated(shift).toAlignedRect().adjusted(-half, -half, half, half));
    for (const QPointF& point : points) {
        if (std::isnan(point.x()) || std::isnan(point.y()))
            continue;
        // Counted in half pixels: x = 10.3 gives 21, hence pixel 10 and phase bit 1. Flooring
        // keeps that bit 0 or 1 for negative positions too.
        const double hx = std::round((point.x() + shift.x()) * 2);
        const double hy = std::round((point.y() + shift.y()) * 2);
        const int x = static_cast<int>(std::floor(hx / 2));
        const int y = static_cast<int>(std::floor(hy / 2));
        const int phase = static_cast<int>(hx - 2.0 * x) | (static_cast<int>(hy - 2.0 * y) << 1);
        if (stamps_.claim(x, y, static_cast<std::uint32_t>(phase)))
            painter->drawImage(QPoint(x - half, y - half),
                               markers_[static_cast<std::size_t>(phase)]);
    }
    painter->restore();
}

} // namespace convdiag
