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
    const double pitch = label_line_spacing * label.font_pt * px_per_pt;
    const double first_baseline = y0 - static_cast<double>(lines - 1) * pitch;
    double widest = 0;
    for (std::size_t i = 0; i < metrics.line_widths.size(); ++i) {
        const double width = metrics.line_widths[i];
        widest = std::max(widest, width);
        const double left = label.align == HAlign::left ? x0 : x0 - width / 2;
        out.line_origins.push_back({left, first_baseline + static_cast<double>(i) * pitch});
    }
    const double box_left = label.align == HAlign::left ? x0 : x0 - widest / 2;
    out.text_box = {box_left, first_baseline - metrics.ascent, box_left + widest,
                    y0 + metrics.descent};
    if (label.arrow)
        out.arrow = label_arrow(out.text_box, sizes);
    return out;
}

LayoutPads layout_pads(const FontBox& title, const FontBox& text, const FramePads& reference) {
    LayoutPads pads;
    // The title's box stands on its pad: its baseline is the descent higher.
    pads.title = reference.title - title.box_descent;
    // Below the ticks, the box's baseline lies box_ascent under its top, the reference's
    // ink_ascent under its ink top.
    pads.x_tick_labels = reference.tick_labels + text.ink_ascent - text.box_ascent;
    // The axis label follows the tick labels' box, which is taller than their ink box.
    const double box = text.box_ascent + text.box_descent;
    const double ink = text.ink_ascent + text.ink_descent;
    pads.x_label = reference.axis_labels - (box - ink);
    pads.y_label = reference.axis_labels + text.ink_descent - text.box_descent;
    return pads;
}

std::optional<LabelArrow> label_arrow(const PixelBox& text_box, const ArrowSizes& sizes) {
    const PixelBox padded{text_box.left - sizes.text_pad, text_box.top - sizes.text_pad,
                          text_box.right + sizes.text_pad, text_box.bottom + sizes.text_pad};
    if (padded.left <= 0 && 0 <= padded.right && padded.top <= 0 && 0 <= padded.bottom)
        return std::nullopt; // the point is under the text: there is no way out to it
    // As scientific plots draw an annotation's arrow: on the line from the middle of the text
    // to the point, leaving the padded box where that line crosses its edge. A label up and to
    // the right then sends its arrow from its lower left, down onto the point at about 40°.
    const PixelPoint centre{(text_box.left + text_box.right) / 2,
                            (text_box.top + text_box.bottom) / 2};
    // The part of the way from the centre to the point that lies inside the padded box.
    double inside = 1;
    if (centre.x > 0)
        inside = std::min(inside, (centre.x - padded.left) / centre.x);
    if (centre.x < 0)
        inside = std::min(inside, (centre.x - padded.right) / centre.x);
    if (centre.y > 0)
        inside = std::min(inside, (centre.y - padded.top) / centre.y);
    if (centre.y < 0)
        inside = std::min(inside, (centre.y - padded.bottom) / centre.y);
    const double to_centre = std::hypot(centre.x, centre.y);
    const double distance = to_centre * (1 - inside); // from the box edge to the point
    // Unit vector from the point towards the text.
    const PixelPoint u{centre.x / to_centre, centre.y / to_centre};
    // The box edge cuts the shaft, never the head: when the text comes nearer than the gap
    // at the tip, the tip stands on the edge and the shaft is gone, but the head stays whole.
    const double tip_at = std::min(sizes.shrink, distance);
    LabelArrow arrow;
    arrow.tip = {u.x * tip_at, u.y * tip_at};
    arrow.start = tip_at < distance ? PixelPoint{u.x * distance, u.y * distance} : arrow.tip;
    const PixelPoint back{arrow.tip.x + u.x * sizes.head_length,
                          arrow.tip.y + u.y * sizes.head_length};
    const PixelPoint n{-u.y, u.x};
    arrow.head_left = {back.x + n.x * sizes.head_width, back.y + n.y * sizes.head_width};
    arrow.head_right = {back.x - n.x * sizes.head_width, back.y - n.y * sizes.head_width};
    return arrow;
}

} // namespace convdiag
