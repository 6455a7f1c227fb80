#pragma once

// Where the legend of a figure hides least, decided on plain geometry in device pixels
// (y grows downwards), so the rule is tested without drawing anything.

#include "base/core/geometry.h"

#include <array>
#include <cstddef>
#include <vector>

namespace convdiag {

/// The places a legend may take inside the axes, in the order they are tried.
enum class LegendLocation {
    upper_right,
    upper_left,
    lower_left,
    lower_right,
    right,
    center_left,
    center_right,
    lower_center,
    upper_center,
    center,
};

inline constexpr std::array<LegendLocation, 10> legend_locations = {
    LegendLocation::upper_right,  LegendLocation::upper_left,   LegendLocation::lower_left,
    LegendLocation::lower_right,  LegendLocation::right,        LegendLocation::center_left,
    LegendLocation::center_right, LegendLocation::lower_center, LegendLocation::upper_center,
    LegendLocation::center,
};

/// What a legend should keep clear of, in device pixels.
struct PlotContent {
    std::vector<std::vector<PixelPoint>> lines; ///< each series' vertices, in drawing order
    std::vector<PixelBox> labels;               ///< the boxes of the point labels' texts
};

/// The chosen place of a legend.
struct LegendPlacement {
    LegendLocation location = LegendLocation::upper_right;
    PixelBox box;
    std::size_t badness = 0;
};

/// Returns the box of a legend of `width` by `height` pixels at `location`, kept `pad`
/// pixels inside the border of `axes`. "right" and "center right" give the same box.
PixelBox legend_box(LegendLocation location, const PixelBox& axes, double width, double height,
                    double pad);

/// Returns the boxes of a legend of `width` by `height` pixels at each of its locations, as
/// legend_box gives them, in the order of `legend_locations`.
std::array<PixelBox, legend_locations.size()> legend_boxes(const PixelBox& axes, double width,
                                                           double height, double pad);

/// Returns whether a label's box `label` overlaps `legend` as the search counts it. A label
/// that overlaps no box of legend_boxes counts for no location: the search gives the same
/// answer without it, and a plot of a million labels may leave most of them out.
inline bool label_hides(const PixelBox& legend, const PixelBox& label) {
    return legend.left < label.right && label.left < legend.right && legend.top < label.bottom &&
           label.top < legend.bottom;
}

/// Tells whether a label's box hides the legend at one of `places` (legend_boxes), as
/// label_hides counts, quickly for the many labels that hide none: the places stand in
/// three columns and three rows, and a box hides one of them exactly when it meets one of
/// the columns across and one of the rows down.
class LegendReach {
  public:
    explicit LegendReach(const std::array<PixelBox, legend_locations.size()>& places);

    bool reaches(const PixelBox& label) const {
        if (!grid_)
            return reaches_one(label);
        bool down = false;
        for (const Span& row : rows_)
            down = down || (row.from < label.bottom && label.top < row.to);
        if (!down)
            return false;
        for (const Span& column : columns_)
            if (column.from < label.right && label.left < column.to)
                return true;
        return false;
    }

  private:
    struct Span {
        double from, to;
        friend bool operator==(const Span&, const Span&) = default;
    };
    bool reaches_one(const PixelBox& label) const;

    std::array<PixelBox, legend_locations.size()> places_;
    std::vector<Span> columns_, rows_;
    bool grid_ = false; ///< every column meets every row in a place
};

/// Returns how much a legend at `box` would hide: the vertices strictly inside it, plus
/// the line segments that cross its border, plus the label boxes that overlap it.
std::size_t legend_badness(const PixelBox& box, const PlotContent& content);

/// Returns the first location, in the order of `legend_locations`, whose box hides
/// nothing; when every box hides something, the one that hides least (the first of equals).
LegendPlacement best_legend_placement(const PixelBox& axes, double width, double height, double pad,
                                      const PlotContent& content);

} // namespace convdiag
