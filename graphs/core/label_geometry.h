#pragma once

// Where a point label's text lines and arrow go, in device pixels around its point at
// (0, 0) (y grows downwards). The Qt layer measures the text and draws; the places are
// decided here, so they are tested without a font or a screen.

#include "base/core/geometry.h"
#include "graphs/core/figure.h"

#include <optional>
#include <vector>

namespace convdiag {

/// From one baseline of a label to the next, in multiples of its font size: the line
/// spacing of scientific plots (15 pixels for 9-point text at 100 dpi), so that the lines of
/// a two-line label stand clear of each other.
inline constexpr double label_line_spacing = 1.2;

/// The measured text of one label, in pixels.
struct LabelMetrics {
    double ascent = 0;
    double descent = 0;
    std::vector<double> line_widths; ///< one per line, at least one
};

/// The arrow's sizes for one label, in pixels.
struct ArrowSizes {
    double text_pad = 0;    ///< space kept free around the text
    double shrink = 0;      ///< the tip stops this far short of the point
    double head_length = 0; ///< along the shaft
    double head_width = 0;  ///< from the shaft to each side of the head
};

/// An arrow from the text to near the point, with an open head at the tip. The shaft runs
/// from `start` to `tip`; it is gone when they meet.
struct LabelArrow {
    PixelPoint start, tip;
    PixelPoint head_left, head_right; ///< the ends of the head's two strokes
    bool has_shaft() const { return start.x != tip.x || start.y != tip.y; }
};

/// The places of one label around its point.
struct LabelAnchors {
    std::vector<PixelPoint> line_origins; ///< baseline start of each line
    PixelBox text_box;
    std::optional<LabelArrow> arrow; ///< when asked for and there is room for one
};

/// A font's sizes in pixels: as the drawing library lays a line out, a box from `box_ascent`
/// above the baseline to `box_descent` below it, and as scientific plots measure a line, the
/// ink of "lp": `ink_ascent` above the baseline and `ink_descent` below.
struct FontBox {
    double box_ascent = 0, box_descent = 0;
    double ink_ascent = 0, ink_descent = 0;
};

/// The pads of scientific plots, in pixels: the title's baseline `title` above the frame,
/// the tick labels' ink box `tick_labels` beyond the ticks, the axis labels' ink box
/// `axis_labels` beyond the tick labels' ink box.
struct FramePads {
    double title = 0, tick_labels = 0, axis_labels = 0;
};

/// The pads, in pixels, that a layout stacking text boxes outwards from the frame must
/// keep so that the texts stand where `reference` puts them. The layout sets a title's box
/// on its pad, puts the tick labels' box beyond the ticks and the pad, and an axis label's
/// box beyond that and its pad; its boxes are taller than the reference's ink boxes, so
/// every pad shrinks by what the box adds on the frame's side. The y-axis label, turned, faces
/// the axis with its descent.
struct LayoutPads {
    double title = 0, x_tick_labels = 0, x_label = 0, y_label = 0;
};
LayoutPads layout_pads(const FontBox& title, const FontBox& text, const FramePads& reference);

/// Places `label`: the last line's baseline starts at the offset (dx_pt right, dy_pt up,
/// times `px_per_pt`), left-aligned or centred there, and earlier lines stack
/// label_line_spacing font sizes above each other, so the whole label stands above its
/// offset place. A label asked for
/// with an arrow gets the one of `label_arrow`.
LabelAnchors label_anchors(const PointLabel& label, const LabelMetrics& metrics, double px_per_pt,
                           const ArrowSizes& sizes);

/// Returns the arrow from `text_box`, padded by `sizes.text_pad`, to the point at (0, 0): it
/// runs on the line from the middle of the text to the point, starts where that line leaves
/// the padded box and its tip stops `sizes.shrink` short of the point. However short that
/// way, the head is whole; only the shaft is cut at the box. Nothing when the point lies
/// inside the padded box.
std::optional<LabelArrow> label_arrow(const PixelBox& text_box, const ArrowSizes& sizes);

} // namespace convdiag
