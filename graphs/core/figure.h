#pragma once

#include <optional>
#include <string>
#include <vector>

namespace convdiag {

/// A colour as 8-bit red, green, blue.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// How a part's points are joined. Graph #A and #B use solid and dashed; a comparison of
/// more analyses than its palette has colours goes on to dotted and dash-dot, and draws its
/// markers alone (none).
enum class LineStyle { solid, dashed, dotted, dash_dot, none };

/// The mark at each point of a part: the graphs mark every point with a filled circle; a
/// comparison marks only where each analysis last converged and where it ends, open so that
/// the curve under them stays visible.
enum class Marker { filled_circle, open_circle, open_square, none };

/// One drawn part of the convergence series: a line through its points with a filled
/// circle marker at every point (unless `marker` says otherwise).
struct SeriesPart {
    std::string name; ///< legend label
    Rgb colour;
    LineStyle line = LineStyle::solid;
    std::vector<double> x;
    std::vector<double> y;
    Marker marker = Marker::filled_circle;
};

enum class HAlign { left, center };

/// A text placed by an offset in points from the data point it refers to.
struct PointLabel {
    double x = 0, y = 0; ///< the data point the label refers to
    std::string text;    ///< may hold '\n' for several lines
    double dx_pt = 5;    ///< offset to the right, in points
    double dy_pt = 5;    ///< offset upwards, in points
    HAlign align = HAlign::left;
    double font_pt = 10;
    bool arrow = false; ///< a thin gray arrow from the label to the point
};

/// One legend row. A series entry has a colour, line style and marker; a note has no
/// colour and shows only its text.
struct LegendEntry {
    std::string text;
    std::optional<Rgb> colour; ///< empty for a note
    LineStyle line = LineStyle::solid;
    Marker marker = Marker::filled_circle;
    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

/// Everything a convergence graph shows, computed before any window exists.
struct FigureDescription {
    double width_in = 10;
    double height_in = 6;
    std::vector<SeriesPart> parts; ///< drawn in this order
    std::vector<PointLabel> labels;
    std::vector<LegendEntry> legend; ///< in legend order
    std::string x_label;
    std::string y_label;
    std::string title;
    /// What the figure shows in a few words, for its window's title and the name its file
    /// is offered under; never drawn (see figure_name). Empty for a figure of no request.
    std::string name;
};

} // namespace convdiag
