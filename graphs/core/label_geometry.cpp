#include "graphs/core/label_geometry.h"

#include <algorithm>
#include <cmath>

namespace convdiag {

LabelAnchors label_anchors(const PointLabel& label, const LabelMetrics& metrics, double px_per_pt,
                           const ArrowSizes& sizes) {
    LabelAnchors out;
    const double x0 = label.dx_pt * px_per_pt;
    const double y0 = -label.dy_pt * px_per_pt;
    double widest = 0;
    for (std::size_t i = 0; i < metrics.line_widths.size(); ++i) {
        const double width = metrics.line_widths[i];
        widest = std::max(widest, width);
        const double left = label.align == HAlign::left ? x0 : x0 - width / 2;
        out.line_origins.push_back({left, y0 + static_cast<double>(i) * metrics.line_pitch});
    }
    const double lines = static_cast<double>(std::max<std::size_t>(1, metrics.line_widths.size()));
    const double box_left = label.align == HAlign::left ? x0 : x0 - widest / 2;
    const double box_top = y0 - metrics.ascent;
    out.text_box = {box_left, box_top, box_left + widest,
                    box_top + metrics.ascent + metrics.descent + (lines - 1) * metrics.line_pitch};
    if (!label.arrow)
        return out;

    // From the text, kept clear of it, to the point, stopping short of it.
    const PixelBox padded{out.text_box.left - sizes.text_pad, out.text_box.top - sizes.text_pad,
                          out.text_box.right + sizes.text_pad,
                          out.text_box.bottom + sizes.text_pad};
    const PixelPoint centre{(padded.left + padded.right) / 2, (padded.top + padded.bottom) / 2};
    const double length = std::hypot(centre.x, centre.y);
    if (!(length > 0))
        return out;
    const PixelPoint d{-centre.x / length, -centre.y / length};
    double exit = length;
    if (d.x > 0)
        exit = std::min(exit, (padded.right - centre.x) / d.x);
    if (d.x < 0)
        exit = std::min(exit, (padded.left - centre.x) / d.x);
    if (d.y > 0)
        exit = std::min(exit, (padded.bottom - centre.y) / d.y);
    if (d.y < 0)
        exit = std::min(exit, (padded.top - centre.y) / d.y);
    const PixelPoint start{centre.x + (exit + sizes.shrink) * d.x,
                           centre.y + (exit + sizes.shrink) * d.y};
    const PixelPoint tip{-sizes.shrink * d.x, -sizes.shrink * d.y};
    if (!((tip.x - start.x) * d.x + (tip.y - start.y) * d.y > 0))
        return out;
    const PixelPoint n{-d.y, d.x};
    const PixelPoint back{tip.x - sizes.head_length * d.x, tip.y - sizes.head_length * d.y};
    out.arrow = LabelArrow{start,
                           tip,
                           {back.x + sizes.head_width * n.x, back.y + sizes.head_width * n.y},
                           {back.x - sizes.head_width * n.x, back.y - sizes.head_width * n.y}};
    return out;
}

} // namespace convdiag
