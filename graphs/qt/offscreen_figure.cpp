#include "graphs/qt/offscreen_figure.h"

#include "base/qt/qt_text.h"
#include "graphs/qt/figure_style.h"
#include "graphs/qt/figure_window.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <qcustomplot.h>

namespace convdiag {
namespace {

/// Returns whether a file with content is at `path`; the writers say little on failure.
bool written(const QString& path) {
    return QFileInfo(path).size() > 0;
}

} // namespace

OffscreenFigure::OffscreenFigure(const FigureDescription& figure, Platform& platform)
    : window_(std::make_unique<FigureWindow>(figure, platform)), title_(from_utf8(figure.title)),
      size_(qRound(figure.width_in * figure_style::figure_dpi),
            qRound(figure.height_in * figure_style::figure_dpi)) {
    // A window that is never shown never lays out its widgets; the plot gets the size it
    // would have on screen directly, and its own save code draws at that size.
    window_->plot()->resize(size_);
}

OffscreenFigure::~OffscreenFigure() = default;

int OffscreenFigure::device_dpi() const {
    return window_->plot()->logicalDpiY();
}

void OffscreenFigure::paint(QCPPainter& painter, const QRectF& target) {
    paint_plot(*window_->plot(), size_, painter, target);
}

bool OffscreenFigure::save_png(const QString& path, double dpi) {
    // Drawn at the window's size and scaled, so that a higher resolution shows the same
    // figure with finer pixels.
    if (!window_->plot()->savePng(path, size_.width(), size_.height(),
                                  dpi / figure_style::figure_dpi, -1, qRound(dpi)) ||
        !written(path))
        return false;
    return true;
}

bool OffscreenFigure::save_svg(const QString& path) {
    const int dpi = device_dpi();
    const QSize page(qRound(size_.width() / figure_style::figure_dpi * dpi),
                     qRound(size_.height() / figure_style::figure_dpi * dpi));
    return write_plot_svg(*window_->plot(), size_, path, page, dpi, title_) && written(path);
}

bool OffscreenFigure::save_pdf(const QString& path) {
    QPdfWriter pdf(path);
    pdf.setResolution(device_dpi());
    pdf.setCreator(QStringLiteral("convdiag"));
    pdf.setTitle(title_);
    const QSizeF inches(size_.width() / figure_style::figure_dpi,
                        size_.height() / figure_style::figure_dpi);
    pdf.setPageLayout(
        QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QCPPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
    if (!painter.end() || !written(path))
        return false;
    return true;
}

} // namespace convdiag
