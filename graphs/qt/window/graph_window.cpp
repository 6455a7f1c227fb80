#include "graphs/qt/window/graph_window.h"

#include "base/qt/off_ui_thread.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/figure/texts.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/follow.h"

#include <QFileInfo>
#include <QTime>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace convdiag {
namespace {

/// The first read of a request's file and the figure described from it.
struct FirstRead {
    std::unique_ptr<GraphReading> reading;
    GraphDescription shown;
    QTime read_at;
    PreparedPlot prepared;                    ///< what the window's plot takes long to make
    std::shared_ptr<const PointIndex> points; ///< the rows behind the points, for the cursor
};

QString reading_note(const std::string& path) {
    const QFileInfo file(from_utf8(path));
    QString note = from_utf8(texts::reading_graph_file) + file.fileName();
    if (file.size() > 0)
        note += from_utf8(texts::reading_size_before) +
                QString::number(double(file.size()) / 1e6, 'f', 1) +
                from_utf8(texts::reading_size_after);
    return note;
}

} // namespace

FigureWindow* open_graph_window(GraphRequest request, Platform& platform) {
    const QString note = reading_note(request.path);
    // A table of a million rows takes seconds to read and describe: that happens on a
    // worker thread, and only the window is made here.
    // A million labels take a few hundred milliseconds to lay out, and a million points
    // tens to copy into the plot: that is done on the worker too, for the resolution a plot
    // made now has.
    const int dpi = QWidget().logicalDpiY();
    std::optional<FirstRead> first = run_off_ui_thread<FirstRead>(
        [request = std::move(request), dpi] {
            FirstRead r{std::make_unique<GraphReading>(request), {}, {}, {}, {}};
            r.reading->read();
            r.read_at = QTime::currentTime();
            r.shown = r.reading->describe();
            r.prepared = prepare_plot(r.shown.figure, dpi);
            r.points = r.reading->point_index();
            return r;
        },
        note);
    if (!first)
        return nullptr;
    // The status lines get their texts before the window is shown, so it is sized with them.
    auto* window = new FigureWindow(first->shown.figure, platform, std::move(first->prepared));
    window->set_point_index(std::move(first->points));
    new FigureFollower(*window, std::move(first->reading), first->shown, first->read_at);
    present_figure(*window);
    return window;
}

} // namespace convdiag
