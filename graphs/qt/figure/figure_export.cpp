/*
 * Turns a plot into PNG, SVG or PDF bytes in memory, and from there into a file on disk or a
 * drawing on a painter the caller supplies. Saving runs from save_figure, which picks the format
 * from the path, through write_figure to figure_file, which hands a plot made for files to the
 * function for that format. The two vector formats and paint_figure share paint_scaled, which fits
 * the figure's pixels to a target rectangle. Failures travel as exceptions until save_figure turns
 * an Error or WriteError into text for the user.
 */
#include "graphs/qt/figure/figure_export.h"

#include "base/core/atomic_file.h"
#include "base/core/error.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/texts.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <memory>

namespace convdiag {
namespace {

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
    // Set after the translation and scaling, so the clip is given in figure pixels and lands
    // exactly on the target.
    painter.setClipRect(QRect(QPoint(0, 0), size));
    plot.toPainter(&painter, size.width(), size.height());
    painter.restore();
}

/// Throws when a writer that works in memory did not finish; it can only be a fault of
/// the drawing itself.
void check_drawn(bool done, const QByteArray& bytes) {
    if (!done || bytes.isEmpty())
        throw Error("the figure could not be drawn");
}

QByteArray png_of(FigurePlot& plot, double dpi) {
    // What QCustomPlot::savePng does, into memory: drawn at the figure size and scaled,
    // so that a higher resolution shows the same figure with finer pixels.
    const QSize size = plot.figure_size();
    // The third argument is a scale factor: a 1000 by 600 figure at 200 dpi over the figure's 100
    // is scaled by 2 and gives 2000 by 1200 pixels.
    QImage image =
        plot.toPixmap(size.width(), size.height(), dpi / figure_style::figure_dpi).toImage();
    // PNG stores its resolution per metre, and an inch is 0.0254 m: 100 dpi gives 3937 after the
    // fraction is cut.
    const int dots_per_meter = int(qRound(dpi) / 0.0254);
    image.setDotsPerMeterX(dots_per_meter);
    image.setDotsPerMeterY(dots_per_meter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    check_drawn(!image.isNull() && image.save(&buffer, "PNG"), bytes);
    return bytes;
}

QByteArray svg_of(FigurePlot& plot) {
    const int dpi = plot.logicalDpiY();
    // With a logical resolution of 96, a figure of 10 by 6 inches gets a page of 960 by 576 units,
    // and paint_scaled then scales its 1000 by 600 pixels by 0.96.
    const QSize page = (inches_of(plot) * dpi).toSize();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(page);
        svg.setViewBox(QRect(QPoint(0, 0), page));
        svg.setResolution(dpi);
        svg.setTitle(plot.title());
        QCPPainter painter;
        const bool begun = painter.begin(&svg);
        if (begun) {
            painter.setMode(QCPPainter::pmVectorized);
            painter.setMode(QCPPainter::pmNoCaching);
            paint_scaled(plot, painter, QRectF(QPointF(0, 0), QSizeF(page)));
        }
        // The painter must end before the bytes are judged, because ending it completes the
        // document; check_drawn takes them by reference and so sees them afterwards. If begin
        // failed, end is not called and the check throws.
        check_drawn(begun && painter.end(), bytes);
    }
    return bytes;
}

QByteArray pdf_of(FigurePlot& plot) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(plot.logicalDpiY());
        pdf.setCreator(QStringLiteral("convdiag"));
        pdf.setTitle(plot.title());
        // Set before the painter begins, so that the first page already has this size. With no
        // margins, pdf.width() and pdf.height() span the whole page.
        pdf.setPageLayout(QPageLayout(
            QPageSize(inches_of(plot), QPageSize::Inch, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QCPPainter painter;
        const bool begun = painter.begin(&pdf);
        if (begun) {
            painter.setMode(QCPPainter::pmVectorized);
            paint_scaled(plot, painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
        }
        check_drawn(begun && painter.end(), bytes);
    }
    return bytes;
}

} // namespace

QByteArray figure_file(FigurePlot& plot, FigureFormat format, double dpi) {
    // A window's plot is drawn into a file by a plot of its own: the window's layout, its
    // images and its workers stay as they are.
    std::unique_ptr<FigurePlot> own;
    // The new plot is held by `own` until the function returns, so `drawn` stays valid throughout;
    // for a plot already made for files `own` stays null.
    FigurePlot& drawn = plot.drawn_for() == DrawnFor::file ? plot : *(own = plot.for_file());
    switch (format) {
    case FigureFormat::png:
        return png_of(drawn, dpi);
    case FigureFormat::svg:
        return svg_of(drawn);
    case FigureFormat::pdf:
        return pdf_of(drawn);
    case FigureFormat::csv:
        break;
    }
    throw Error("the figure could not be drawn");
}

void write_figure(FigurePlot& plot, const QString& path, FigureFormat format, double dpi) {
    const QByteArray bytes = figure_file(plot, format, dpi);
    // Reached only once the whole file exists in memory: a drawing that throws leaves whatever is
    // at `path` untouched.
    write_bytes_atomically(to_utf8(path), std::string_view(bytes.constData(), bytes.size()));
}

void paint_figure(FigurePlot& plot, QCPPainter& painter, const QRectF& target) {
    std::unique_ptr<FigurePlot> own;
    FigurePlot& drawn = plot.drawn_for() == DrawnFor::file ? plot : *(own = plot.for_file());
    paint_scaled(drawn, painter, target);
}

std::optional<QString> save_figure(FigurePlot& plot, const QString& path) {
    QString target = path;
    if (file_name_ending(to_utf8(path)).empty())
        target += ".png";
    const std::optional<FigureFormat> format = figure_format_of(to_utf8(target));
    // CSV is refused here with the unknown format message, since figure_file would throw for it.
    if (!format || *format == FigureFormat::csv)
        return from_utf8(texts::figure_save_unknown_format);
    try {
        write_figure(plot, target, *format);
    } catch (const WriteError& e) {
        // The message already names the target, so only the reason is added to it.
        return from_utf8(texts::figure_save_failed) + QDir::toNativeSeparators(target) + "\n" +
               from_utf8(e.reason());
    } catch (const Error& e) {
        return from_utf8(texts::figure_save_failed) + QDir::toNativeSeparators(target) + "\n" +
               from_utf8(e.what());
    }
    return std::nullopt;
}

} // namespace convdiag
