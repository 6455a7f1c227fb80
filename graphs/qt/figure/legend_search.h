#pragma once

#include "graphs/core/legend_placement.h"
#include "graphs/qt/figure/axis_map.h"
#include "graphs/qt/figure/curve_image.h"
#include "graphs/qt/figure/once_work.h"

#include <QRectF>

#include <memory>
#include <vector>

namespace convdiag {

class PointLabelLayer;

/// What finding the legend's place needs, taken on the UI thread as a drawing is laid out.
struct LegendTask {
    QRectF area; ///< the axes
    double width, height, pad;
    AxisMap x, y;
    std::vector<CurvePart> lines;
    const PointLabelLayer* labels; ///< or none, while hidden
};

/// Returns where the legend hides least of the lines and labels of `task`, with `content`
/// the room to work in (kept between searches, its capacity taken fresh only once). It only
/// reads the plot, so a worker may look while the UI thread draws.
LegendPlacement find_legend_place(const LegendTask& task, PlotContent& content);

/// The search for the legend's place of one drawing, on a worker: the legend takes its
/// place as its own drawing begins (FigureLegend::place_when_found), waiting only for what
/// is left of the search, or doing it there when no worker has begun it.
class LegendSearch {
  public:
    /// Starts the search of `task` in `content`, which nothing else uses until it is done.
    static std::shared_ptr<LegendSearch> start(LegendTask task, PlotContent& content);

    /// Returns the place found, or nothing when the search failed.
    const std::optional<LegendPlacement>& wait();

  private:
    LegendSearch(LegendTask task, PlotContent& content)
        : task_(std::move(task)), content_(content) {}
    void search();

    LegendTask task_;
    PlotContent& content_;
    std::optional<LegendPlacement> placement_;
    OnceWork work_;
};

} // namespace convdiag
