#pragma once

// What a vector file (SVG, PDF) of a figure needs to hold to look the same as drawing
// everything: a page shows a finite number of device pixels, and a curve of a million
// points or a million labels would otherwise make files of hundreds of megabytes that
// look no different. Plain geometry in device pixels (y grows downwards), so the rules are
// tested without a painter.

#include "base/core/geometry.h"

#include <cstddef>
#include <span>
#include <vector>

namespace convdiag {

/// Where a value lands on one device axis: pixel = offset + value * scale.
struct AxisToDevice {
    double offset = 0;
    double scale = 1;
    double operator()(double value) const { return offset + value * scale; }
    friend bool operator==(const AxisToDevice&, const AxisToDevice&) = default;
};

/// Returns, in ascending order, the indices of the points of a line with a marker at every
/// point that draw the same picture on the device as all of them. The line is taken in
/// the order given (it may run back); of each run of consecutive points in one device
/// column the first, lowest, highest and last are kept (a column's stroke reaches from its
/// lowest to its highest point whatever lies between, and the first and last join it to
/// its neighbours), and of the points whose marker would land on the same device pixel
/// the first. `view` is the device area the curve is drawn in; `reach` how far a point's
/// line and marker reach beyond it (pixels). Left or right of `view` widened by `reach`
/// nothing is seen, and a segment between two points on one side stays there: each such
/// run counts as one column, and no marker there is kept. A point that is not a number
/// (a gap) is always kept.
std::vector<std::size_t> thin_for_device(std::span<const double> x, std::span<const double> y,
                                         AxisToDevice x_map, AxisToDevice y_map,
                                         const PixelBox& view, double reach);

/// Labels per square inch of axes above which a vector file shows the labels as one image
/// at its resolution instead of as text, as scientific plots do with a rasterized layer:
/// one per square millimetre. A two-line 9-point label covers about 40 square millimetres,
/// so at that density every spot of the plot lies under some forty labels and none can be
/// read one by one, while the text would cost some 200 bytes per label. Below it every
/// label stays text, so a figure of 10,000 labels (about 280 per square inch at 10 by 6
/// inches) keeps the text that can be selected and searched.
inline constexpr double max_text_labels_per_square_inch = 645.16;

/// Returns whether `labels_in_view` labels (those whose point lies inside the axes) on
/// axes of `axes_square_inches` go into a vector file as one image.
bool labels_as_image(std::size_t labels_in_view, double axes_square_inches);

} // namespace convdiag
