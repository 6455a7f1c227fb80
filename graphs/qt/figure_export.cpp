/*
 * Writes a figure to a PNG, SVG or PDF file, or paints it into a rectangle of a given painter.
 * save_figure settles the file name and format and words any failure; write_figure lays the plot
 * out at its figure size, runs that format's writer and checks that the file has content. The
 * vector writers and paint_figure share paint_scaled, which needs that layout in force, while PNG
 * goes through QCustomPlot's savePng.
 */
#include "graphs/qt/figure_export.h"

#include "base/qt/qt_text.h"
#include "graphs/qt/figure_plot.h"
#include "graphs/qt/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace convdiag {
namespace {

/// Lays `plot` out at its figure size for as long as it lives, and back at the size it
/// has on screen afterwards.
class AtFigureSize {
  public:
    explicit AtFigureSize(FigurePlot& plot) : plot_(plot) {
        plot_.follow_size(plot_.figure_size());
    }
    ~AtFigureSize() {
        plot_.follow_size(plot_.size());
        // Queued, so the screen is redrawn from the event loop and not in the middle of an export.
        plot_.replot(QCustomPlot::rpQueuedReplot);
    }
    AtFigureSize(const AtFigureSize&) = delete;
    AtFigureSize& operator=(const AtFigureSize&) = delete;

  private:
    FigurePlot& plot_;
};

/// Returns whether a file with content is at `path`; the writers say little on failure.
bool written(const QString& path) {
    return QFileInfo(path).size() > 0;
}

/// The figure's size in inches.
QSizeF inches_of(const FigurePlot& plot) {
    return QSizeF(plot.figure_size()) / figure_style::figure_dpi;
}

/// Paints `plot` at its present layout into `target`, scaled to fill it and kept inside it.
void paint_scaled(FigurePlot& plot, QCPPainter& painter, const QRectF& target) {
    const QSize size = plot.figure_size();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    // Set after the scale, so the clip is in figure pixels: an 800-pixel figure in a 1600-unit
    // target has factor 2, and a clip of 800 spans the target.
    painter.setClipRect(QRect(QPoint(0, 0), size));
    plot.toPainter(&painter, size.width(), size.height());
    painter.restore();
}

bool write_png(FigurePlot& plot, const QString& path, double dpi) {
    // Drawn at the figure size and scaled, so that a higher resolution shows the same
    // figure with finer pixels.
    const QSize size = plot.figure_size();
    // At twice figure_dpi the scale is 2: twice the pixels each way, with the stored resolution
    // doubled too, so the size in inches stays.
    return plot.savePng(path, size.width(), size.height(), dpi / figure_style::figure_dpi, -1,
                        qRound(dpi));
}

bool write_svg(FigurePlot& plot, const QString& path) {
    const int dpi = plot.logicalDpiY();
    // Eight inches at 96 dpi make 768 units; the same dpi set as resolution turns them back into
    // eight inches.
    const QSize page = (inches_of(plot) * dpi).toSize();
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(page);
    svg.setViewBox(QRect(QPoint(0, 0), page));
    svg.setResolution(dpi);
    svg.setTitle(plot.title());
    QCPPainter painter;
    if (!painter.begin(&svg))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    paint_scaled(plot, painter, QRectF(QPointF(0, 0), QSizeF(page)));
    return painter.end();
}

bool write_pdf(FigurePlot& plot, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setResolution(plot.logicalDpiY());
    pdf.setCreator(QStringLiteral("convdiag"));
    pdf.setTitle(plot.title());
    // ExactMatch keeps Qt from snapping to a standard paper of nearly this size; without margins,
    // pdf.width() and pdf.height() span the whole page.
    pdf.setPageLayout(
        QPageLayout(QPageSize(inches_of(plot), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QCPPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    paint_scaled(plot, painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
    return painter.end();
}

} // namespace

std::optional<FigureFormat> figure_format_of(const QString& path) {
    // The part after the last dot decides, in either case: "a.b.SVG" is svg.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png")
        return FigureFormat::png;
    if (suffix == "svg")
        return FigureFormat::svg;
    if (suffix == "pdf")
        return FigureFormat::pdf;
    return std::nullopt;
}

bool write_figure(FigurePlot& plot, const QString& path, FigureFormat format, double dpi) {
    const AtFigureSize layout(plot);
    bool done = false;
    switch (format) {
    case FigureFormat::png:
        done = write_png(plot, path, dpi);
        break;
    case FigureFormat::svg:
        done = write_svg(plot, path);
        break;
    case FigureFormat::pdf:
        done = write_pdf(plot, path);
        break;
    }
    // By now the writer has returned and its device is destroyed, so the size is that of the
    // finished file.
    return done && written(path);
}

void paint_figure(FigurePlot& plot, QCPPainter& painter, const QRectF& target) {
    const AtFigureSize layout(plot);
    paint_scaled(plot, painter, target);
}

std::optional<QString> save_figure(FigurePlot& plot, const QString& path) {
    QString target = path;
    // "plot" becomes "plot.png", but "plot.v2" already has a suffix and is refused below as
    // unknown.
    if (QFileInfo(path).suffix().isEmpty())
        target += ".png";
    const std::optional<FigureFormat> format = figure_format_of(target);
    if (!format)
        return from_utf8(texts::figure_save_unknown_format);
    if (!write_figure(plot, target, *format))
        return from_utf8(texts::figure_save_failed) + QDir::toNativeSeparators(target);
    return std::nullopt;
}

} // namespace convdiag
