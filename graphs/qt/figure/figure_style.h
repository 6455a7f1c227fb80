#pragma once

// The look of a figure, in the units of a scientific plotting package's defaults: sizes in
// points (1/72 inch), fractions of the figure, font sizes in points.

#include "graphs/core/figure.h"

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QVector>

namespace convdiag::figure_style {

/// Pixels per inch of the figure size: 10 by 6 inches give a 1000 by 600 plot.
inline constexpr double figure_dpi = 100;

// The axes' place in the figure, as fractions of its width and height.
inline constexpr double axes_left = 0.125;
inline constexpr double axes_right = 0.9;
inline constexpr double axes_bottom = 0.11;
inline constexpr double axes_top = 0.88;

inline constexpr double line_width_pt = 1.5;
// The usual "--" dash pattern, in multiples of the line width (as a pen's dashes are).
inline constexpr double dash_on = 3.7;
inline constexpr double dash_off = 1.6;
inline constexpr double marker_size_pt = 6;
inline constexpr double marker_edge_pt = 1;
// The open markers of a comparison stand around the line they mark, so they are larger and
// their edge is as thick as the line.
inline constexpr double open_marker_size_pt = 8;
inline constexpr double open_marker_edge_pt = 1.5;

/// Returns the pen's dash pattern of a line style, in multiples of the line width as the
/// usual ":", "--" and "-." patterns; empty for a solid line.
inline QVector<qreal> dash_pattern(LineStyle line) {
    switch (line) {
    case LineStyle::dashed:
        return {dash_on, dash_off};
    case LineStyle::dotted:
        return {1, 1.65};
    case LineStyle::dash_dot:
        return {6.4, 1.6, 1, 1.6};
    case LineStyle::solid:
    case LineStyle::none:
        break;
    }
    return {};
}

inline constexpr double text_pt = 10; ///< axis labels, tick labels, legend
inline constexpr double title_pt = 12;
inline constexpr double title_pad_pt = 6;
inline constexpr double axis_line_pt = 0.8;
inline constexpr double tick_length_pt = 3.5;
inline constexpr double tick_pad_pt = 3.5;
inline constexpr double label_pad_pt = 4;
inline constexpr double grid_line_pt = 0.8;
inline const QColor grid_colour{0xb0, 0xb0, 0xb0};

// Legend sizes, in multiples of its font size.
inline constexpr double legend_border_pad = 0.4;
inline constexpr double legend_row_spacing = 0.5;
inline constexpr double legend_handle_length = 2.0;
inline constexpr double legend_handle_pad = 0.8;
inline constexpr double legend_axes_pad = 0.5;
inline constexpr double legend_corner_radius = 0.2;
inline const QColor legend_edge{0xcc, 0xcc, 0xcc};
inline constexpr float legend_alpha = 0.8f;

// The arrow from a label to its point.
inline const QColor arrow_colour{0x80, 0x80, 0x80};
inline constexpr double arrow_text_pad_pt = 2;   ///< kept clear around the label's text
inline constexpr double arrow_shrink_pt = 3;     ///< from the tip to the point's centre
inline constexpr double arrow_head_length = 0.4; ///< in multiples of the label's font size
inline constexpr double arrow_head_width = 0.2;

/// Pixels per point: a figure is drawn at its own resolution, 100 dpi, whatever the screen's,
/// so 5 points are 6.9 pixels and a 10-point font is 13.9 pixels high, on every screen.
inline constexpr double pixels_per_point = figure_dpi / 72;

/// Returns the figure font (a sans-serif face that renders the same on every system that
/// has it) at `points` of the figure, for drawing on `device`. Qt turns points into pixels at
/// the device's resolution (96 dpi on most screens), so the size is scaled to come out at the
/// figure's.
inline QFont font(double points, const QPaintDevice& device) {
    QFont f;
    f.setFamilies({"DejaVu Sans", "Arial", "Helvetica"});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points * figure_dpi / device.logicalDpiY());
    return f;
}

} // namespace convdiag::figure_style
