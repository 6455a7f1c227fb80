#pragma once

// The figures and measures that the suites of the figure's plot, its writer and its
// window share.

#include "graphs/core/figure.h"
#include "graphs/qt/figure/figure_plot.h"

#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QResizeEvent>
#include <qcustomplot.h>

#include <memory>
#include <string>

namespace convdiag::test {

/// A figure whose one series rises from the lower left to the upper right, with one
/// label at each point.
inline FigureDescription rising_figure(int points = 20) {
    FigureDescription f;
    SeriesPart part{"Initial increments only", {0, 128, 0}, LineStyle::solid, {}, {}};
    for (int i = 0; i < points; ++i) {
        part.x.push_back(10.0 * i);
        part.y.push_back(0.001 * i);
        PointLabel label;
        label.x = part.x.back();
        label.y = part.y.back();
        label.text = std::to_string(i % 3 + 1);
        label.arrow = true;
        f.labels.push_back(label);
    }
    f.parts = {part};
    f.legend = {{part.name, part.colour, LineStyle::solid},
                {"A note", std::nullopt, LineStyle::solid}};
    f.x_label = "x";
    f.y_label = "y";
    f.title = "Rising";
    return f;
}

/// Counts the near-black pixels (label text, not the coloured series) inside `area`.
inline int black_pixels(QCustomPlot* plot, QRect area) {
    const QImage image = plot->toPixmap().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QRgb p = image.pixel(x, y); qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80)
                ++count;
    return count;
}

/// Returns the plot of `figure` alone, never shown, at its figure size, laid out and drawn
/// once: for a window by default (which may leave labels to a worker), or for files, as the
/// command line and a window saving its figure draw it.
inline std::unique_ptr<FigurePlot> drawn(const FigureDescription& figure,
                                         DrawnFor drawn_for = DrawnFor::window) {
    auto plot = std::make_unique<FigurePlot>(figure, nullptr, PreparedPlot{}, drawn_for);
    plot->resize(plot->figure_size());
    // A widget never shown gets no resize event of its own, and the plot takes its
    // viewport from that event.
    QResizeEvent resized(plot->size(), QSize());
    QCoreApplication::sendEvent(plot.get(), &resized);
    plot->replot();
    return plot;
}

} // namespace convdiag::test
