#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/plot_scale.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace convdiag {

/// What a figure shares with the one described before it from the same file, worked out on
/// the thread that described it. A window that drew the earlier figure takes in the later
/// one without comparing a hundred thousand points and labels on the UI thread: that
/// comparison alone cost a followed window milliseconds at every append.
struct FigureGrowth {
    std::uint64_t id = 0;   ///< this figure's, unique in the process
    std::uint64_t from = 0; ///< the figure compared with, or 0 for none
    /// Per part of this figure: how many of its first points are those of the earlier
    /// figure's part at the same place, bit for bit; 0 where that part differs in name,
    /// colour, line or marker, or there is none.
    std::vector<std::size_t> points_kept;
    /// How many of the first labels are the earlier figure's, field for field and bit for bit.
    std::size_t labels_kept = 0;
    FigureView home; ///< home_view of this figure
};

/// The figures described from one followed file, one after the other: each is compared
/// with the one before, of which a copy of the points and labels is kept.
class FigureLineage {
  public:
    /// Returns what `figure` shares with the figure taken before, and keeps it for the next.
    FigureGrowth take(const FigureDescription& figure);

  private:
    std::uint64_t last_ = 0;
    std::vector<SeriesPart> parts_;
    std::vector<PointLabel> labels_;
};

} // namespace convdiag
