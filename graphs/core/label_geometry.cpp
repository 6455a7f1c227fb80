#include "graphs/core/label_geometry.h"

#include <algorithm>
#include <cmath>

namespace convdiag {

LabelAnchors label_anchors(const PointLabel& label, const LabelMetrics& metrics, double px_per_pt,
                           const ArrowSizes& sizes) {
    LabelAnchors out;
    const double x0 = label.dx_pt * px_per_pt;
    const double y0 = -label.dy_pt * px_per_pt;
    // Annotation text is placed by its baseline, and with several lines by the last one's:
    // the lines stack upwards from the offset place, so no line runs down onto the point.
    const std::size_t lines = std::max<std::size_t>(1, metrics.line_widths.size());
    const double first_baseline = y0 - static_cast<double>(lines - 1) * metrics.line_pitch;
    double widest = 0;
    for (std::size_t i = 0; i < metrics.line_widths.size(); ++i) {
        const double width = metrics.line_widths[i];
        widest = std::max(widest, width);
        const double left = label.align == HAlign::left ? x0 : x0 - width / 2;
        out.line_origins.push_back(
            {left, first_baseline + static_cast<double>(i) * metrics.line_pitch});
    }
    const double box_left = label.align == HAlign::left ? x0 : x0 - widest / 2;
    out.text_box = {box_left, first_baseline - metrics.ascent, box_left + widest,
                    y0 + metrics.descent};
    if (label.arrow)
        out.arrow = label_arrow(out.text_box, sizes);
    return out;
}

std::optional<LabelArrow> label_arrow(const PixelBox& text_box, const ArrowSizes& sizes) {
    const PixelBox padded{text_box.left - sizes.text_pad, text_box.top - sizes.text_pad,
                          text_box.right + sizes.text_pad, text_box.bottom + sizes.text_pad};
    // The padded box's point nearest to the label's point at (0, 0): the shortest way from
    // the text to the point, whatever the text's width.
    const PixelPoint nearest{std::clamp(0.0, padded.left, padded.right),
                             std::clamp(0.0, padded.top, padded.bottom)};
    const double distance = std::hypot(nearest.x, nearest.y);
    if (!(distance > 0))
        return std::nullopt; // the point is under the text: there is no way out to it
    // Unit vector from the point towards the text.
    const PixelPoint u{nearest.x / distance, nearest.y / distance};
    // The box edge cuts the shaft, never the head: when the text comes nearer than the gap
    // at the tip, the tip stands on the edge and the shaft is gone, but the head stays whole.
    const double tip_at = std::min(sizes.shrink, distance);
    LabelArrow arrow;
    arrow.tip = {u.x * tip_at, u.y * tip_at};
    arrow.start = tip_at < distance ? nearest : arrow.tip;
    const PixelPoint back{arrow.tip.x + u.x * sizes.head_length,
                          arrow.tip.y + u.y * sizes.head_length};
    const PixelPoint n{-u.y, u.x};
    arrow.head_left = {back.x + n.x * sizes.head_width, back.y + n.y * sizes.head_width};
    arrow.head_right = {back.x - n.x * sizes.head_width, back.y - n.y * sizes.head_width};
    return arrow;
}

} // namespace convdiag
