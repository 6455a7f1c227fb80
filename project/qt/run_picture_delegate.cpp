/*
 * Draws a small line picture of a run inside a table cell. The delegate lets the base class paint
 * the cell, asks the model for the address of a RunPicture, and passes a target rectangle and the
 * picture to the painting function, which scales the points into it. The picture is read in place
 * and not owned here, so the address must stay valid for the whole paint call.
 */
#include "project/qt/run_picture_delegate.h"

#include "project/qt/overview_model.h"

#include <QPainter>
#include <QPainterPath>

namespace convdiag {

void paint_run_picture(QPainter& painter, const QRectF& rect, const RunPicture& picture) {
    if (picture.empty() || rect.width() < 4 || rect.height() < 4)
        return;
    // The inset keeps a line at the extremes of the range from being halved by the clip: the 1.2
    // wide pen reaches 0.6 past its points.
    const QRectF area = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    const double x_span = picture.x_max - picture.x_min;
    const double y_span = picture.y_max - picture.y_min;
    // A flat or one-point run stands in the middle rather than on an edge.
    auto map = [&](double x, double y) {
        const double fx = x_span > 0 ? (x - picture.x_min) / x_span : 0.5;
        const double fy = y_span > 0 ? (y - picture.y_min) / y_span : 0.5;
        // Screen y grows downward, so the value is taken off the bottom edge: fy 0 is the bottom,
        // fy 1 the top.
        return QPointF(area.left() + fx * area.width(), area.bottom() - fy * area.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect);
    for (const SeriesPart& part : picture.parts) {
        QPen pen(QColor(part.colour.r, part.colour.g, part.colour.b), 1.2);
        if (part.line == LineStyle::dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        if (part.x.size() == 1) {
            painter.setBrush(pen.color());
            painter.drawEllipse(map(part.x[0], part.y[0]), 1.5, 1.5);
            continue;
        }
        // The first point is read unasked, so a part must hold at least one point and as many y as
        // x values.
        QPainterPath path(map(part.x[0], part.y[0]));
        for (std::size_t i = 1; i < part.x.size(); ++i)
            path.lineTo(map(part.x[i], part.y[i]));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void RunPictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const auto pointer = index.data(OverviewModel::picture_role).value<quintptr>();
    if (pointer == 0)
        return;
    const auto& picture = *reinterpret_cast<const RunPicture*>(pointer);
    const QRect cell = option.rect;
    const int width = std::min(run_picture_width, cell.width() - 4);
    const int height = std::min(run_picture_height, cell.height() - 2);
    // Centred in height: a 40 pixel cell with the 36 pixel picture starts 2 pixels below its top.
    const QRectF target(cell.left() + 2, cell.top() + (cell.height() - height) / 2.0, width,
                        height);
    paint_run_picture(*painter, target, picture);
}

QSize RunPictureDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {run_picture_width + 4, run_picture_height + 4};
}

} // namespace convdiag
