#include "graphs/qt/figure/curve_layer.h"

#include "graphs/qt/figure/axis_map.h"
#include "graphs/qt/figure/once_work.h"

#include <QPaintEngine>
#include <QThreadPool>

#include <cmath>

namespace convdiag {
namespace {

/// Returns whether `painter` draws on pixels with a transform that only scales alike in both
/// directions and shifts: the curves are then one image copied pixel for pixel.
bool draws_pixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform t = painter.deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxScale &&
           t.m11() == t.m22() && t.m11() > 0;
}

} // namespace

struct CurveLayer::Job {
    CurveCanvas canvas;
    std::vector<CurvePart> parts;
    QImage image;
    OnceWork work;

    void draw() { image = curve_image(parts, canvas); }
    void run() {
        work.run([this] { draw(); });
    }
    /// Returns the image, drawn here when no worker has begun it; a null image when it
    /// could not be drawn.
    const QImage& wait() {
        work.wait([this] { draw(); });
        if (work.failed())
            image = QImage();
        return image;
    }
};

CurveLayer::CurveLayer(QCPAxisRect* axes, DrawnFor drawn_for)
    : QCPLayerable(axes->parentPlot()), axes_(axes), drawn_for_(drawn_for) {
    if (drawn_for_ == DrawnFor::window)
        connect(parentPlot(), &QCustomPlot::afterLayout, this, [this] { start_worker(); });
}

CurveLayer::~CurveLayer() = default;

void CurveLayer::set_parts(std::vector<CurvePart> parts) {
    parts_ = std::move(parts);
}

std::size_t CurveLayer::points() const {
    std::size_t n = 0;
    for (const CurvePart& part : parts_)
        n += part ? part->x.size() : 0;
    return n;
}

AxisToDevice CurveLayer::x_map() const {
    return AxisMap(*axes_->axis(QCPAxis::atBottom)).linear();
}

AxisToDevice CurveLayer::y_map() const {
    return AxisMap(*axes_->axis(QCPAxis::atLeft)).linear();
}

CurveCanvas CurveLayer::canvas_for(const QTransform& to_device, qreal ratio,
                                   const QRectF& device) const {
    // A raster painter that antialiases draws half a pixel down and right of the figure's
    // pixels, as QCustomPlot's own antialiased drawing does (QCPPainter::setAntialiasing):
    // the curves stay where the axes' frame and grid have them.
    const double scale = to_device.m11();
    const AxisToDevice x = x_map(), y = y_map();
    const double dx = to_device.dx() + 0.5 * scale, dy = to_device.dy() + 0.5 * scale;
    return {{dx + scale * x.offset, scale * x.scale},
            {dy + scale * y.offset, scale * y.scale},
            // What the layer shows of it: QCPLayer clips a layerable one pixel above its
            // clipRect.
            // clipRect; and the image covers no more of it than the device has.
            to_device.mapRect(QRectF(clipRect().translated(0, -1))) & device,
            scale,
            ratio};
}

void CurveLayer::start_worker() {
    if (!realVisibility() || points() < on_worker_from_) {
        job_.reset();
        return;
    }
    // The window's paint buffers: the viewport at the plot's buffer resolution.
    const double ratio = parentPlot()->bufferDevicePixelRatio();
    const QTransform to_device = QTransform::fromScale(ratio, ratio);
    const CurveCanvas canvas = canvas_for(
        to_device, ratio, QRectF(QPointF(0, 0), QSizeF(parentPlot()->viewport().size()) * ratio));
    for (const std::shared_ptr<Job>& had : {job_, shown_})
        if (had && had->canvas == canvas && had->parts == parts_) {
            job_ = had;
            return;
        }
    auto job = std::make_shared<Job>();
    job->canvas = canvas;
    job->parts = parts_;
    job_ = job;
    QThreadPool::globalInstance()->start([job] { job->run(); });
}

void CurveLayer::applyDefaultAntialiasingHint(QCPPainter*) const {
    // The curves antialias on their own image; the painter only copies it.
}

QRect CurveLayer::clipRect() const {
    return axes_->rect();
}

void CurveLayer::draw(QCPPainter* painter) {
    if (parts_.empty())
        return;
    if (!draws_pixels(*painter)) {
        paint_curve_vectors(*painter, parts_, x_map(), y_map(), QRectF(axes_->rect()));
        return;
    }
    const QTransform to_device = painter->deviceTransform();
    const QPaintDevice& device = *painter->device();
    const qreal ratio = device.devicePixelRatioF();
    // An image's or a pixmap's size is in device pixels, a widget's in its own.
    const double pixels = device.devType() == QInternal::Widget ? ratio : 1;
    const CurveCanvas canvas = canvas_for(
        to_device, ratio, QRectF(0, 0, device.width() * pixels, device.height() * pixels));
    std::shared_ptr<Job> drawn;
    if (shown_ && shown_->canvas == canvas && shown_->parts == parts_) {
        drawn = shown_;
    } else if (job_ && job_->canvas == canvas && job_->parts == parts_) {
        job_->wait();
        drawn = job_;
        ++drawn_on_worker_;
    } else {
        drawn = std::make_shared<Job>();
        drawn->canvas = canvas;
        drawn->parts = parts_;
        drawn->wait();
    }
    if (drawn_for_ == DrawnFor::window) {
        job_.reset();
        shown_.reset();
    }
    if (drawn->image.isNull()) {
        // No memory for the image (or its drawing failed): the curves are drawn straight
        // on the device instead, never left out.
        paint_curve_vectors(*painter, parts_, x_map(), y_map(), QRectF(axes_->rect()));
        return;
    }
    if (drawn_for_ == DrawnFor::window)
        shown_ = drawn;
    // Copied pixel for pixel: the image has the device's resolution.
    painter->save();
    painter->resetTransform();
    painter->drawImage(QPointF(canvas.area().topLeft()) / ratio, drawn->image);
    painter->restore();
}

} // namespace convdiag
