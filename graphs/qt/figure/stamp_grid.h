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
    /// Forgets every stamp and covers `area` (device pixels) from now on, for a draw of at
    /// most `stamps` claims.
    void reset(const QRect& area, std::size_t stamps);

    /// Returns true when `key` was not the last stamp at (x, y) in this draw and records
    /// it; points outside the area always return true.
    bool claim(int x, int y, std::uint32_t key) {
        if (!area_.contains(x, y))
            return true;
        if (few_) {
            std::uint32_t& cell = few_cell(x, y);
            if (cell == key + 1)
                return false;
            cell = key + 1;
            return true;
        }
        const std::size_t index = static_cast<std::size_t>(y - area_.top()) * area_.width() +
                                  static_cast<std::size_t>(x - area_.left());
        std::uint32_t& cell = cells_[index];
        if (cell == key + 1)
            return false;
        if (cell == 0)
            touch(index);
        cell = key + 1;
        return true;
    }

    /// Up to this many claims a draw keeps its stamps in a list: a marker or two need no
    /// grid of the whole axes, and a comparison draws forty such markers, each with a grid
    /// of megabytes to clear.
    static constexpr std::size_t few_stamps = 64;

  private:
    struct Stamp {
        int x, y;
        std::uint32_t cell;
    };
    std::uint32_t& few_cell(int x, int y);
    void touch(std::size_t index) {
        if (touched_.size() < touched_cap_)
            touched_.push_back(static_cast<std::uint32_t>(index));
        else
            all_touched_ = true;
    }

    QRect area_;
    bool few_ = false;
    std::vector<std::uint32_t> cells_;
    std::vector<Stamp> few_cells_;
    // The cells claimed since the last reset, while they are few: a drawing of a table of one
    // node claims a few thousand pixels of the axes' hundreds of thousands, and a reset
    // then clears those alone instead of the whole grid.
    std::vector<std::uint32_t> touched_;
    std::size_t touched_cap_ = 0;
    bool all_touched_ = false;
};

} // namespace convdiag
