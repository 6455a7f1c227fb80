#pragma once

#include "graphs/core/figure.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QCPPainter;

namespace convdiag {

class FigureWindow;
class Platform;

/// A figure drawn by a figure window that is never shown: the same plot, legend and
/// labels as on screen, at the window's size (10 by 6 inches at 100 pixels per inch), for
/// writing files without a display.
class OffscreenFigure {
  public:
    /// Builds the figure's window, hidden; `platform` serves it as it serves shown ones.
    OffscreenFigure(const FigureDescription& figure, Platform& platform);
    ~OffscreenFigure();
    OffscreenFigure(const OffscreenFigure&) = delete;
    OffscreenFigure& operator=(const OffscreenFigure&) = delete;

    /// Returns the figure's size in plot pixels (1000 by 600).
    QSize size() const { return size_; }

    /// Returns the resolution of the plot's pixels: a vector device of this resolution
    /// keeps text at the size it has relative to the figure on screen.
    int device_dpi() const;

    /// Paints the figure into `target` of a painter on a vector device of device_dpi(),
    /// scaled to fill it.
    void paint(QCPPainter& painter, const QRectF& target);

    /// Writes a PNG file of `dpi` pixels per inch (1000 by 600 at 100) with the plot's
    /// own save code. Returns false when it failed.
    [[nodiscard]] bool save_png(const QString& path, double dpi);

    /// Writes an SVG file of 10 by 6 inches. Returns false when it failed.
    [[nodiscard]] bool save_svg(const QString& path);

    /// Writes a one-page PDF file of 10 by 6 inches. Returns false when it failed.
    [[nodiscard]] bool save_pdf(const QString& path);

  private:
    std::unique_ptr<FigureWindow> window_;
    QString title_;
    QSize size_;
};

} // namespace convdiag
