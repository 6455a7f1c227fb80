#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/vector_thinning.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <memory>
#include <vector>

namespace convdiag {

/// One part of the convergence series as its curve draws it: shared and never changed once
/// made, so that a worker may draw it while the window takes in the rows a followed file
/// adds (they come as a part of their own).
using CurvePart = std::shared_ptr<const SeriesPart>;

/// Returns the parts of `figure` made for its curves, in order: a copy of each, which the
/// thread that described the figure makes, so that a hundred thousand points' fresh pages
/// are not the UI thread's.
std::vector<CurvePart> curve_parts(const FigureDescription& figure);

/// Where the curves land on a raster device: the values of each axis in device pixels, the
/// axes there (nothing is drawn outside them), how many device pixels make one figure pixel
/// (lines and markers keep their size in the figure), and the device pixel ratio, which the
/// image takes on so that it is drawn there pixel for pixel.
struct CurveCanvas {
    AxisToDevice x, y;
    QRectF clip;
    double scale = 1;
    double ratio = 1;
    /// The device pixels the image covers: the axes, on whole pixels.
    QRect area() const { return clip.toAlignedRect(); }
    bool operator==(const CurveCanvas&) const = default;
};

/// Returns `parts` drawn in order on a transparent image of `canvas.area()`: each part a line
/// through its points in the order given (a step or force that goes back draws back), with
/// its marker at every point, over the line. Where consecutive vertices fall in one device
/// column, the first, lowest, highest and last of them in the order they come stand for the
/// run, which draws the same pixels; a long line is drawn in short pieces, and the marker is
/// rendered once and stamped, once per device pixel. A hundred thousand points so cost a few
/// milliseconds. It reads nothing but its arguments: any thread may call it.
QImage curve_image(const std::vector<CurvePart>& parts, const CurveCanvas& canvas);

/// Draws `parts` on `painter` as lines and shapes, its coordinates the figure's pixels, each
/// axis's values mapped to them by `x` and `y`, `axes` the frame: for a vector file, where
/// every vertex drawn is kept. Each part is first thinned to the points that change the
/// picture on the painter's device (thin_for_device); a device that ignores clipping (SVG)
/// gets its lines cut to the axes and only the markers inside them.
void paint_curve_vectors(QPainter& painter, const std::vector<CurvePart>& parts, AxisToDevice x,
                         AxisToDevice y, const QRectF& axes);

} // namespace convdiag
