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

enum class LineStyle { solid, dashed };

/// One drawn part of the convergence series: a line through its points with a filled
/// circle marker at every point.
struct SeriesPart {
    std::string name; ///< legend label
    Rgb colour;
    LineStyle line = LineStyle::solid;
    std::vector<double> x;
    std::vector<double> y;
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
};

} // namespace convdiag
