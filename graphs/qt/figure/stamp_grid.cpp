/*
 * Tells what a painter's target allows, and readies StampGrid for one draw: reset chooses between
 * a short list and a full grid, and claim then works on whichever was chosen.
 */
#include "graphs/qt/figure/stamp_grid.h"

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

void StampGrid::reset(const QRect& area, std::size_t stamps) {
    area_ = area.isValid() ? area : QRect();
    few_ = stamps <= few_stamps;
    few_cells_.clear();
    if (few_) {
        // With touched_ dropped, old marks could no longer be found one by one; an empty cells_
        // makes the next large reset assign fresh zeros.
        cells_.clear();
        touched_.clear();
        all_touched_ = false;
        return;
    }
    const std::size_t cells = static_cast<std::size_t>(area_.width()) * area_.height();
    if (cells_.size() != cells || all_touched_) {
        cells_.assign(cells, 0);
    } else {
        for (const std::uint32_t index : touched_)
            cells_[index] = 0;
    }
    touched_.clear();
    all_touched_ = false;
    // Past one cell in sixteen, clearing the whole grid costs less than the list.
    touched_cap_ = cells / 16;
}

std::uint32_t& StampGrid::few_cell(int x, int y) {
    for (Stamp& stamp : few_cells_)
        if (stamp.x == x && stamp.y == y)
            return stamp.cell;
    // A cell of 0 means unclaimed: claim stores key + 1, so even key 0 leaves a mark.
    return few_cells_.emplace_back(Stamp{x, y, 0}).cell;
}

} // namespace convdiag
