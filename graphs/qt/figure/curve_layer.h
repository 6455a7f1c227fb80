#pragma once

#include "graphs/qt/figure/curve_image.h"
#include "graphs/qt/figure/drawn_for.h"

#include <QImage>
#include <qcustomplot.h>

#include <memory>
#include <vector>

namespace convdiag {

/// The curves of one figure, drawn by one layerable on the plot's current layer, inside its
/// axes. On a raster device they are drawn as one image by curve_image, copied onto the
/// device pixel for pixel; on a vector device as lines and shapes (paint_curve_vectors).
///
/// In a window, curves of at least `on_worker_from` points together are drawn on a worker,
/// from the moment the plot's layout for a drawing is known: the legend's place is looked
/// for meanwhile, and the drawing takes the image when the curves' turn comes, waiting for
/// the worker only for what is left of it.
class CurveLayer : public QCPLayerable {
  public:
    CurveLayer(QCPAxisRect* axes, DrawnFor drawn_for);
    ~CurveLayer() override;

    /// The parts drawn, in order.
    const std::vector<CurvePart>& parts() const { return parts_; }
    /// Draws `parts` from the next drawing on.
    void set_parts(std::vector<CurvePart> parts);

    /// Returns how many points the parts hold together.
    std::size_t points() const;

    /// Curves of at least `points` points together are drawn on a worker in a window (the
    /// default is on_worker_from).
    void draw_on_worker_from(std::size_t points) { on_worker_from_ = points; }
    /// Returns how many drawings took their image from a worker.
    int drawn_on_worker() const { return drawn_on_worker_; }
    static constexpr std::size_t on_worker_from = 20000;

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

  private:
    /// The value of each axis in figure pixels.
    AxisToDevice x_map() const;
    AxisToDevice y_map() const;
    /// Where the curves land on a raster device whose painter maps figure pixels to its own
    /// by `to_device` (a scale and a shift), of `ratio` device pixels to its own, `device`
    /// its area in device pixels.
    CurveCanvas canvas_for(const QTransform& to_device, qreal ratio, const QRectF& device) const;
    /// Starts a worker on the drawing the window's next paint buffers will ask for.
    void start_worker();

    QCPAxisRect* axes_;
    DrawnFor drawn_for_;
    std::vector<CurvePart> parts_;
    std::size_t on_worker_from_ = on_worker_from;
    int drawn_on_worker_ = 0;
    /// A drawing of the curves, on a worker or done: what it draws, and its image.
    struct Job;
    std::shared_ptr<Job> job_;
    /// The last image drawn in a window, and what it shows: a drawing that changes nothing
    /// of the curves (labels composed, the grid toggled) draws it again as it is.
    std::shared_ptr<Job> shown_;
};

} // namespace convdiag
