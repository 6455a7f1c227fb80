/*
 * Chooses drawing paths by the painter's engine type and sizes the grid that claim() indexes.
 */
#include "graphs/qt/stamp_grid.h"

#include <QPaintEngine>

#include <algorithm>

namespace convdiag {

bool can_stamp(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           painter.transform().type() <= QTransform::TxTranslate;
}

bool ignores_clip(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::SVG;
}

void StampGrid::reset(const QRect& area) {
    // A negative width would wrap to a huge count in the cast below; QRect() yields zero cells.
    area_ = area.isValid() ? area : QRect();
    const std::size_t cells = static_cast<std::size_t>(area_.width()) * area_.height();
    // Zero marks an unstamped pixel, because claim() stores key + 1.
    cells_.assign(cells, 0);
}

} // namespace convdiag
