#include "graphs/qt/figure/figure_export.h"

#include "base/core/atomic_file.h"
#include "base/core/error.h"
#include "base/qt/qt_text.h"
#include "graphs/core/vector_thinning.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/figure/texts.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <memory>
#include <vector>

namespace convdiag {
namespace {

/// The figure's size in inches.
QSizeF inches_of(const FigurePlot& plot) {
    return QSizeF(plot.figure_size()) / figure_style::figure_dpi;
}

/// Returns whether `painter` writes a vector file (SVG or PDF), where every point and
/// label drawn is kept in the file whether the page can show it or not.
bool writes_vectors(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && (engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Pdf);
}

/// Draws a prepared image over the whole figure on its layer: the point labels of a
/// vector file that has too many of them for text.
class LabelImage : public QCPLayerable {
  public:
    LabelImage(QCustomPlot* plot, const QString& layer, QImage image, QSize size)
        : QCPLayerable(plot, layer), image_(std::move(image)), size_(size) {}

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    void draw(QCPPainter* painter) override {
        painter->drawImage(QRectF(QPointF(0, 0), QSizeF(size_)), image_);
    }

  private:
    QImage image_;
    QSize size_;
};

/// For as long as it lives, `plot` draws on a vector painter what its device can show and
/// no more, laid out at its figure size: each curve thinned to the points of each device
/// column and pixel that change the picture (thin_for_device), and point labels too dense
/// to read one by one (labels_as_image) as one image at the device's resolution, in their
/// place between the curves and the frame. The axes, curves and texts stay vectors, and
/// the plot itself is left as it was: the thinned curves stand in for the plot's own ones,
/// which are only hidden, so the legend is still placed on every point.
class DrawnForDevice {
  public:
    DrawnForDevice(FigurePlot& plot, const QPainter& painter) : plot_(plot) {
        const QSize size = plot.figure_size();
        lay_out(size);
        const QTransform to_device = painter.deviceTransform();
        const double scale = to_device.m11();
        const QRectF axes(plot.axisRect()->rect());
        PointLabelLayer& labels = plot.labels();
        if (!labels.realVisibility())
            return;
        std::vector<PixelBox> boxes;
        labels.text_boxes(axes, boxes);
        const double dpi = figure_style::figure_dpi;
        if (labels_as_image(boxes.size(), axes.width() * axes.height() / (dpi * dpi)))
            put_labels_in_image(labels, scale, size);
    }

    ~DrawnForDevice() {
        if (image_) {
            delete image_;
            plot_.removeLayer(plot_.layer(image_layer));
            plot_.labels().layer()->setVisible(true);
        }
    }
    DrawnForDevice(const DrawnForDevice&) = delete;
    DrawnForDevice& operator=(const DrawnForDevice&) = delete;

  private:
    static constexpr const char* image_layer = "labels as image";

    /// Places the axes as a drawing at `size` does, so that where a point lands on the
    /// device is known before it is drawn.
    void lay_out(QSize size) {
        const QRect viewport = plot_.viewport();
        plot_.setViewport(QRect(QPoint(0, 0), size));
        QCPLayoutGrid* layout = plot_.plotLayout();
        layout->setOuterRect(plot_.viewport());
        layout->update(QCPLayoutElement::upPreparation);
        layout->update(QCPLayoutElement::upMargins);
        layout->update(QCPLayoutElement::upLayout);
        plot_.setViewport(viewport);
    }

    /// Draws the labels alone into an image of the device's resolution and shows it in
    /// their place.
    void put_labels_in_image(PointLabelLayer& labels, double scale, QSize size) {
        // Never coarser than the figure's own resolution, so the labels look as in its PNG,
        // and never more than four times finer, which no reader can tell from vectors.
        const double ratio = std::clamp(scale, 1.0, 4.0);
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        // Only the labels' layer, over nothing: the figure's white background goes back
        // after.
        QCPLayer* own = labels.layer();
        std::vector<QCPLayer*> shown;
        for (int i = 0; i < plot_.layerCount(); ++i) {
            QCPLayer* layer = plot_.layer(i);
            if (layer != own && layer->visible()) {
                layer->setVisible(false);
                shown.push_back(layer);
            }
        }
        plot_.setBackground(Qt::NoBrush);
        labels.draw_files_as_window(true);
        {
            QCPPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            plot_.toPainter(&painter, size.width(), size.height());
        }
        labels.draw_files_as_window(false);
        plot_.setBackground(Qt::white);
        for (QCPLayer* layer : shown)
            layer->setVisible(true);

        plot_.addLayer(image_layer, own, QCustomPlot::limAbove);
        own->setVisible(false);
        image_ = new LabelImage(&plot_, image_layer, std::move(image), size);
    }

    FigurePlot& plot_;
    LabelImage* image_ = nullptr;
};

/// Paints `plot` at its present layout into `target`, scaled to fill it and kept inside it.
void paint_scaled(FigurePlot& plot, QCPPainter& painter, const QRectF& target) {
    const QSize size = plot.figure_size();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setClipRect(QRect(QPoint(0, 0), size));
    {
        std::optional<DrawnForDevice> for_device;
        if (writes_vectors(painter))
            for_device.emplace(plot, painter);
        plot.toPainter(&painter, size.width(), size.height());
    }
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
    QImage image =
        plot.toPixmap(size.width(), size.height(), dpi / figure_style::figure_dpi).toImage();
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
    if (!format || *format == FigureFormat::csv)
        return from_utf8(texts::figure_save_unknown_format);
    try {
        write_figure(plot, target, *format);
    } catch (const WriteError& e) {
        return from_utf8(texts::figure_save_failed) + QDir::toNativeSeparators(target) + "\n" +
               from_utf8(e.reason());
    } catch (const Error& e) {
        return from_utf8(texts::figure_save_failed) + QDir::toNativeSeparators(target) + "\n" +
               from_utf8(e.what());
    }
    return std::nullopt;
}

} // namespace convdiag
