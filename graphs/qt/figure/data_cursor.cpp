#include "graphs/qt/figure/data_cursor.h"

#include "base/qt/qt_text.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/figure_style.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <qcustomplot.h>

#include <cmath>
#include <utility>

namespace convdiag {

namespace {

/// How far the mouse may move between press and release for a click, in pixels.
constexpr double click_slop_px = 3;
/// Where a pinned box stands from its point, in pixels, towards the middle of the axes.

AxisScale scale_of(const QCPAxis& axis) {
    const double lower = axis.range().lower;
    const double at_lower = axis.coordToPixel(lower);
    return {lower, at_lower,
            (axis.coordToPixel(axis.range().upper) - at_lower) / axis.range().size()};
}

/// A tooltip shows rich text where the text looks like it; the cells of a file may.
QString tooltip_html(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace

DataCursor::DataCursor(FigurePlot& plot, std::function<bool()> clicks_pin)
    : QObject(&plot), plot_(plot), clicks_pin_(std::move(clicks_pin)) {
    connect(&plot, &QCustomPlot::mouseMove, this, &DataCursor::moved);
    connect(&plot, &QCustomPlot::mousePress, this, &DataCursor::pressed);
    connect(&plot, &QCustomPlot::mouseRelease, this, &DataCursor::released);
    // A quick second click on a box comes as a double click.
    connect(&plot, &QCustomPlot::mouseDoubleClick, this, &DataCursor::pressed);
    plot.installEventFilter(this);
}

DataCursor::~DataCursor() = default;

void DataCursor::set_points(std::shared_ptr<const PointIndex> points) {
    points_ = std::move(points);
}

std::optional<PointHit> DataCursor::hit_at(QPointF pos) const {
    if (!points_ || !plot_.axisRect())
        return std::nullopt;
    const QRectF axes = plot_.axisRect()->rect();
    if (!axes.contains(pos))
        return std::nullopt;
    const AxisScale x = scale_of(*plot_.xAxis), y = scale_of(*plot_.yAxis);
    std::optional<PointHit> hit = points_->nearest(x, y, pos.x(), pos.y(), radius_px);
    // A point beyond the axes is not drawn, so it is not under the mouse either.
    if (hit && !axes.adjusted(-0.5, -0.5, 0.5, 0.5)
                    .contains(x.pixel(points_->x(hit->point)), y.pixel(points_->y(hit->point))))
        return std::nullopt;
    return hit;
}

QString DataCursor::text_at(QPointF pos) const {
    const std::optional<PointHit> hit = hit_at(pos);
    return hit ? from_utf8(points_->text(hit->point)) : QString();
}

void DataCursor::moved(QMouseEvent* event) {
    // While a button is held the mouse pans or zooms; a box would only be in the way.
    if (event->buttons() != Qt::NoButton) {
        hide_tooltip();
        return;
    }
    const std::optional<PointHit> hit = hit_at(event->position());
    if (!hit) {
        hide_tooltip();
        return;
    }
    const QString text = from_utf8(points_->text(hit->point));
    if (text == hover_ && QToolTip::isVisible())
        return;
    hover_ = text;
    const QPoint at = event->position().toPoint();
    QToolTip::showText(plot_.mapToGlobal(at), tooltip_html(text), &plot_,
                       QRect(at - QPoint(int(radius_px), int(radius_px)),
                             QSize(2 * int(radius_px) + 1, 2 * int(radius_px) + 1)));
}

void DataCursor::hide_tooltip() {
    if (hover_.isEmpty())
        return;
    hover_.clear();
    QToolTip::hideText();
}

bool DataCursor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &plot_ && event->type() == QEvent::Leave)
        hide_tooltip();
    return QObject::eventFilter(watched, event);
}

void DataCursor::pressed(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_at_ = event->position();
    else
        pressed_at_.reset();
}

void DataCursor::released(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_at_)
        return;
    const QPointF from = *pressed_at_;
    pressed_at_.reset();
    const QPointF pos = event->position();
    if (std::hypot(pos.x() - from.x(), pos.y() - from.y()) > click_slop_px || !clicks_pin_())
        return;
    // A click on a pinned box takes it away; the box drawn last lies on top.
    PinnedBoxes& pinned = plot_.pinned();
    for (std::size_t i = pinned.size(); i-- > 0;)
        if (pinned.box(i).contains(pos)) {
            pinned.unpin(i);
            return;
        }
    const std::optional<PointHit> hit = hit_at(pos);
    if (!hit)
        return;
    // So does a second click on its point.
    const double x = points_->x(hit->point), y = points_->y(hit->point);
    const QString text = from_utf8(points_->text(hit->point));
    if (const std::size_t i = pinned.find(x, y, text); i < pinned.size()) {
        pinned.unpin(i);
        return;
    }
    hide_tooltip();
    pinned.pin(x, y, text);
}

bool DataCursor::unpin_all() {
    PinnedBoxes& pinned = plot_.pinned();
    if (pinned.size() == 0)
        return false;
    while (pinned.size() > 0)
        pinned.unpin(pinned.size() - 1);
    return true;
}

QStringList DataCursor::pinned_texts() const {
    return plot_.pinned().texts();
}

QRectF DataCursor::pinned_box(int index) const {
    return plot_.pinned().box(static_cast<std::size_t>(index));
}

} // namespace convdiag
