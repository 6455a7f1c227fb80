#pragma once

#include <QImage>
#include <qcustomplot.h>

#include <functional>

namespace convdiag {

/// A layer's paint buffer in a window: QCustomPlot's own pixmap, which every drawing clears
/// and then draws over the whole figure, skipping that work where the buffer holds nothing
/// to show. A buffer that stayed blank is neither cleared again nor drawn; an image a layer
/// hands over whole (`hold`) is drawn from that image, not copied into the pixmap first.
/// Each of those is a pass over every pixel of the figure per drawing: the zoom rectangle's
/// layer is blank but while a rectangle is dragged, and the labels' layer is one image.
class PlotBuffer : public QCPPaintBufferPixmap {
  public:
    /// `idle`, asked as a drawing on the buffer begins, tells whether its layers will draw
    /// nothing this time (every layerable on them hidden, say).
    PlotBuffer(const QSize& size, double ratio, std::function<bool()> idle);

    QCPPainter* startPainting() override;
    void draw(QCPPainter* painter) const override;
    void clear(const QColor& colour) override;

    /// Returns whether `painter` paints on this buffer.
    bool paints_on(const QPainter& painter) const { return painter.device() == &mBuffer; }
    /// Shows `image` at `at` (in the figure's pixels), in place of drawing it with the
    /// painter this buffer gave. Only a layerable alone on the buffer's layers, that draws
    /// nothing else, may hand an image over: the buffer then shows the image alone.
    void hold(const QImage& image, QPointF at);
    /// Shows, from the buffer's next drawing onto the window until it is cleared, the image
    /// `later` gives in place of the pixmap: the same layers drawn on a worker, whose end
    /// `later` waits for. It is asked only when the window is painted, so the drawing of
    /// the other layers goes on meanwhile. A null image leaves the pixmap shown.
    void replace_later(std::function<QImage()> later) { later_ = std::move(later); }

  protected:
    void reallocateBuffer() override;

  private:
    std::function<bool()> idle_;
    bool cleared_ = false;        ///< the pixmap was cleared since it was made
    bool blank_ = false;          ///< the pixmap is all transparent
    bool blank_at_start_ = false; ///< it was when the drawing under way began
    QImage held_;
    QPointF held_at_;
    mutable std::function<QImage()> later_;
    mutable QImage replacement_;
};

} // namespace convdiag
