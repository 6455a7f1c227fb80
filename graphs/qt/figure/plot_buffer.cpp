#include "graphs/qt/figure/plot_buffer.h"

#include <utility>

namespace convdiag {

PlotBuffer::PlotBuffer(const QSize& size, double ratio, std::function<bool()> idle)
    : QCPPaintBufferPixmap(size, ratio), idle_(std::move(idle)) {}

QCPPainter* PlotBuffer::startPainting() {
    blank_at_start_ = blank_;
    if (!(idle_ && idle_()))
        blank_ = false;
    return QCPPaintBufferPixmap::startPainting();
}

void PlotBuffer::draw(QCPPainter* painter) const {
    // Never cleared, the pixmap holds whatever its memory held: a plot shown before its
    // first drawing shows nothing of it, as QCustomPlot's own buffers, made by that
    // drawing, would.
    if (later_) {
        replacement_ = later_();
        later_ = nullptr;
    }
    if (!replacement_.isNull()) {
        if (painter && painter->isActive())
            painter->drawImage(QPointF(0, 0), replacement_);
    } else if (!blank_ && cleared_) {
        QCPPaintBufferPixmap::draw(painter);
    }
    if (!held_.isNull() && painter && painter->isActive())
        painter->drawImage(held_at_, held_);
}

void PlotBuffer::clear(const QColor& colour) {
    // Let go at once: the layer draws its next image on the one held, which would be copied
    // if this kept a share of it.
    held_ = QImage();
    later_ = nullptr;
    replacement_ = QImage();
    const bool transparent = colour.alpha() == 0;
    if (blank_ && transparent)
        return;
    QCPPaintBufferPixmap::clear(colour);
    blank_ = transparent;
    cleared_ = true;
}

void PlotBuffer::hold(const QImage& image, QPointF at) {
    held_ = image;
    held_at_ = at;
    // Nothing else was drawn on the pixmap since the drawing began.
    blank_ = blank_at_start_;
}

void PlotBuffer::reallocateBuffer() {
    QCPPaintBufferPixmap::reallocateBuffer();
    later_ = nullptr;
    replacement_ = QImage();
    blank_ = false;
    cleared_ = false;
}

} // namespace convdiag
