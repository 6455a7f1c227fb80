#include "graphs/qt/graph_window.h"

#include "graphs/qt/figure_window.h"
#include "graphs/qt/follow.h"

#include <QTime>

#include <memory>
#include <utility>

namespace convdiag {

FigureWindow* open_graph_window(GraphRequest request, Platform& platform) {
    auto reading = std::make_unique<GraphReading>(std::move(request));
    reading->read();
    const QTime read_at = QTime::currentTime();
    const GraphDescription shown = reading->describe();
    FigureWindow* window = show_figure(shown.figure, platform);
    new FigureFollower(*window, std::move(reading), shown, read_at);
    return window;
}

} // namespace convdiag
