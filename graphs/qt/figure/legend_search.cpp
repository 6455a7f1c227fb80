#include "graphs/qt/figure/legend_search.h"

#include "graphs/qt/figure/point_labels.h"

#include <QThreadPool>

namespace convdiag {

LegendPlacement find_legend_place(const LegendTask& task, PlotContent& content) {
    const PixelBox axes{task.area.left(), task.area.top(), task.area.right(), task.area.bottom()};
    content.lines.resize(task.lines.size());
    for (std::size_t i = 0; i < task.lines.size(); ++i) {
        std::vector<PixelPoint>& line = content.lines[i];
        line.clear();
        const SeriesPart& points = *task.lines[i];
        const std::size_t n = std::min(points.x.size(), points.y.size());
        line.reserve(n);
        for (std::size_t j = 0; j < n; ++j)
            line.push_back({task.x(points.x[j]), task.y(points.y[j])});
    }
    // Only the labels that would hide the legend somewhere are counted: writing a box for
    // each of a million labels and reading them all back cost 15 ms of the first drawing.
    const LegendReach reach(legend_boxes(axes, task.width, task.height, task.pad));
    content.labels.clear();
    if (task.labels)
        task.labels->text_boxes(task.area, content.labels, &reach);
    return best_legend_placement(axes, task.width, task.height, task.pad, content);
}

std::shared_ptr<LegendSearch> LegendSearch::start(LegendTask task, PlotContent& content) {
    std::shared_ptr<LegendSearch> search(new LegendSearch(std::move(task), content));
    QThreadPool::globalInstance()->start(
        [search] { search->work_.run([&] { search->search(); }); });
    return search;
}

void LegendSearch::search() {
    placement_ = find_legend_place(task_, content_);
}

const std::optional<LegendPlacement>& LegendSearch::wait() {
    work_.wait([this] { search(); });
    return placement_;
}

} // namespace convdiag
