/*
 * Draws the toolbar's icons as stroked outlines at run time. Each shape is laid out as a path on a
 * 24 by 24 grid, scaled to the wanted size and painted on a transparent pixmap, and the pixmaps
 * for two pixel ratios and two button states are gathered in one QIcon.
 */
#include "graphs/qt/window/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace convdiag {
namespace {

/// An arrow head at `tip`, pointing along (dx, dy).
void arrow_head(QPainterPath& path, QPointF tip, double dx, double dy, double size) {
    // (dx, dy) must have length 1, or the head changes size. For tip (4, 12), direction (-1, 0)
    // and size 6, back is (6, 0) and side (0, -4.8), so the stroke runs (10, 7.2), (4, 12), (10,
    // 16.8).
    const QPointF back(-dx * size, -dy * size);
    const QPointF side(-dy * size * 0.8, dx * size * 0.8);
    path.moveTo(tip + back + side);
    path.lineTo(tip);
    path.lineTo(tip + back - side);
}

/// The icon's lines on a 24 by 24 grid.
QPainterPath icon_path(ToolbarIcon icon) {
    QPainterPath path;
    switch (icon) {
    case ToolbarIcon::home:
        path.moveTo(3, 12);
        path.lineTo(12, 3.5);
        path.lineTo(21, 12);
        path.moveTo(6, 9.5);
        path.lineTo(6, 20.5);
        path.lineTo(18, 20.5);
        path.lineTo(18, 9.5);
        path.addRect(10, 14, 4, 6.5);
        break;
    case ToolbarIcon::back:
        path.moveTo(20, 12);
        path.lineTo(4.5, 12);
        arrow_head(path, {4, 12}, -1, 0, 6);
        break;
    case ToolbarIcon::forward:
        path.moveTo(4, 12);
        path.lineTo(19.5, 12);
        arrow_head(path, {20, 12}, 1, 0, 6);
        break;
    case ToolbarIcon::pan:
        path.moveTo(12, 3);
        path.lineTo(12, 21);
        path.moveTo(3, 12);
        path.lineTo(21, 12);
        arrow_head(path, {12, 2.5}, 0, -1, 3.5);
        arrow_head(path, {12, 21.5}, 0, 1, 3.5);
        arrow_head(path, {2.5, 12}, -1, 0, 3.5);
        arrow_head(path, {21.5, 12}, 1, 0, 3.5);
        break;
    case ToolbarIcon::zoom:
        path.addEllipse(QPointF(10, 10), 6.5, 6.5);
        // The handle starts about 6.8 from the lens centre, just outside its radius of 6.5.
        path.moveTo(14.8, 14.8);
        path.lineTo(21, 21);
        path.addRect(7, 7.5, 6, 5);
        break;
    case ToolbarIcon::save:
        path.moveTo(3.5, 3.5);
        path.lineTo(17.5, 3.5);
        path.lineTo(20.5, 6.5);
        path.lineTo(20.5, 20.5);
        path.lineTo(3.5, 20.5);
        path.closeSubpath();
        path.addRect(7, 3.5, 9, 5.5);
        path.addRect(6.5, 13, 11, 7.5);
        break;
    }
    return path;
}

QPixmap render(ToolbarIcon icon, QColor colour, int side, qreal ratio) {
    // At side 24 and ratio 2 this is 48 by 48 device pixels; with the ratio set before the painter
    // opens, drawing still uses 24 logical units.
    QPixmap pixmap(qRound(side * ratio), qRound(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 24.0, side / 24.0);
    // The width is in grid units, so it scales with the icon.
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(icon_path(icon));
    return pixmap;
}

} // namespace

QIcon toolbar_icon(ToolbarIcon icon) {
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        result.addPixmap(render(icon, QColor(0x30, 0x30, 0x30), 24, ratio), QIcon::Normal);
        result.addPixmap(render(icon, QColor(0xb0, 0xb0, 0xb0), 24, ratio), QIcon::Disabled);
    }
    return result;
}

} // namespace convdiag
