#pragma once

#include <QPainter>
#include <QRect>

#include <cstdint>
#include <vector>

namespace convdiag {

/// Returns whether small pre-rendered images may stand in for drawing on `painter`: a
/// raster target without scaling or rotation. Vector targets (PDF, SVG) get real drawing.
bool can_stamp(const QPainter& painter);

/// Returns whether `painter` ignores clipping: Qt's SVG generator writes no clip paths,
/// so what must stay inside the axes is cut to them before it is drawn.
bool ignores_clip(const QPainter& painter);

/// Remembers, for one draw, which image was stamped at each device pixel. Stamping the
/// same antialiased image at the same pixel again changes nothing a reader can see, and
/// at many thousand points per axes width most stamps land on an occupied pixel.
class StampGrid {
  public:
    /// Forgets every stamp and covers `area` (device pixels) from now on.
    void reset(const QRect& area);

    /// Returns true when `key` was not the last stamp at (x, y) in this draw and records
    /// it; points outside the area always return true.
    bool claim(int x, int y, std::uint32_t key) {
        if (!area_.contains(x, y))
            return true;
        std::uint32_t& cell = cells_[static_cast<std::size_t>(y - area_.top()) * area_.width() +
                                     static_cast<std::size_t>(x - area_.left())];
        if (cell == key + 1)
            return false;
        cell = key + 1;
        return true;
    }

  private:
    QRect area_;
    std::vector<std::uint32_t> cells_;
};

} // namespace convdiag
