#pragma once

// Where a point label's text lines and arrow go, in device pixels around its point at
// (0, 0) (y grows downwards). The Qt layer measures the text and draws; the places are
// decided here, so they are tested without a font or a screen.

#include "base/core/geometry.h"
#include "graphs/core/figure.h"

#include <optional>
#include <vector>

namespace convdiag {

/// The measured text of one label, in pixels.
struct LabelMetrics {
    double ascent = 0;
    double descent = 0;
    double line_pitch = 0;           ///< from one baseline to the next
    std::vector<double> line_widths; ///< one per line, at least one
};

/// The arrow's sizes for one label, in pixels.
struct ArrowSizes {
    double text_pad = 0;    ///< space kept free around the text
    double shrink = 0;      ///< the arrow stops this far short of the text and the point
    double head_length = 0; ///< along the shaft
    double head_width = 0;  ///< from the shaft to each side of the head
};

/// An arrow from near the text to near the point, with an open head at the tip.
struct LabelArrow {
    PixelPoint start, tip;
    PixelPoint head_left, head_right; ///< the ends of the head's two strokes
};

/// The places of one label around its point.
struct LabelAnchors {
    std::vector<PixelPoint> line_origins; ///< baseline start of each line
    PixelBox text_box;
    std::optional<LabelArrow> arrow; ///< when asked for and there is room for one
};

/// Places `label`: the first line's baseline starts at the offset (dx_pt right, dy_pt up,
/// times `px_per_pt`), left-aligned or centred there, further lines follow one pitch
/// below. An arrow runs from the edge of the padded text box towards the point, on the
/// line between their centres, and is left out when text and point are too close.
LabelAnchors label_anchors(const PointLabel& label, const LabelMetrics& metrics, double px_per_pt,
                           const ArrowSizes& sizes);

} // namespace convdiag
