#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/series.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace convdiag {

// The data cursor: which row of the file a point under the mouse is. The rows are copied
// from the table on the thread that read it, so that they answer for the points drawn even
// after the file was read on; the search runs in the window's pixels, so that "near" means
// the same on the screen at every zoom.

/// How a plot maps one axis's data units to pixels: linear, as the figure's axes are.
struct AxisScale {
    double lower = 0;           ///< a value on the axis, usually its lower end
    double pixel_at_lower = 0;  ///< the pixel position of `lower`
    double pixels_per_unit = 1; ///< negative for an axis whose pixels run against it (y)

    double pixel(double value) const { return pixel_at_lower + (value - lower) * pixels_per_unit; }
    double value(double pixel) const { return lower + (pixel - pixel_at_lower) / pixels_per_unit; }
};

/// The rows behind the points of one curve (one analysis's series), in the order the
/// figure draws them: each point's place, part and line in the file, and the row's bytes,
/// every field of it, copied out of the table.
class PointRows {
  public:
    /// The rows of `series` in `table`, drawn at (`x_column`, VALUE). A force graph's points
    /// also tell the iterations of their level, the number Graph #A writes beside it.
    /// `analysis` names the analysis in a comparison; empty for a graph of one file.
    PointRows(const ConvergenceTable& table, const ConvergenceSeries& series, Column x_column,
              bool force_graph, std::string analysis = {});

    std::size_t size() const { return x_.size(); }
    double x(std::size_t point) const { return x_[point]; }
    double y(std::size_t point) const { return y_[point]; }
    /// Returns the line of the file the point's row begins on.
    std::size_t line(std::size_t point) const { return lines_[point]; }
    /// Returns the point's row exactly as the file holds it, without its line break.
    std::string_view row_bytes(std::size_t point) const;

    /// Returns what the data cursor tells of a point, one item a line: the analysis (in a
    /// comparison), the part, then "NAME: cell" for STEP, ITER, PERCENT_FORCE, VALUE and
    /// NODE and after them every other column in the file's order, each cell as written;
    /// in Graph #A the iterations of the point's level; last the row's line in the file.
    std::string text(std::size_t point) const;

  private:
    std::string analysis_;
    std::vector<std::string> header_;
    std::size_t split_ = 0;
    bool force_graph_ = false;
    std::vector<double> x_, y_;
    std::vector<std::uint32_t> lines_;
    std::vector<std::uint64_t> starts_; ///< of each row in bytes_, and the end after the last
    std::string bytes_;                 ///< the rows, each followed by a line break
    /// Graph #A: each level's force with the ITER of its level row, by ascending force.
    std::vector<std::pair<double, std::string>> levels_;
};

/// A point found near the mouse: its number in the index and how far it is, in pixels.
struct PointHit {
    std::size_t point = 0;
    double distance = 0;
};

/// The points of a figure's curves, searchable by their distance in pixels from the mouse
/// at any view: a k-d tree over their data positions, each node with its bounding box, so
/// that a search visits the few boxes that can hold a nearer point. Points are numbered
/// in drawing order, curve after curve; of points at the same distance the search gives the
/// one drawn last, on top of the others.
class PointIndex {
  public:
    explicit PointIndex(std::vector<std::shared_ptr<const PointRows>> curves);

    /// Returns how many points it searches.
    std::size_t size() const { return points_.size(); }

    /// Returns the point nearest to the pixel (`px`, `py`) at most `radius` pixels from it,
    /// in the pixels of `x` and `y`, or nothing.
    std::optional<PointHit> nearest(const AxisScale& x, const AxisScale& y, double px, double py,
                                    double radius) const;

    /// Returns the curve of a point and the point's number in it.
    std::pair<const PointRows*, std::size_t> row_of(std::size_t point) const;
    double x(std::size_t point) const;
    double y(std::size_t point) const;
    /// Returns PointRows::text of the point.
    std::string text(std::size_t point) const;

  private:
    struct TreePoint {
        double x, y;
        std::uint32_t point; ///< its number, in drawing order
    };
    struct Node {
        double x0, x1, y0, y1;           ///< the bounding box of its points
        std::uint32_t begin, end;        ///< its points in points_
        std::uint32_t first_child = 0;   ///< the second is next to it; 0 for a leaf
        std::uint32_t highest_point = 0; ///< the largest number among its points
    };
    /// Where the points of a node being made lie, and the whole figure's sides.
    struct Region {
        double x0, x1, y0, y1;
        double x_span, y_span;
    };
    /// Makes the node at `at` of the points [begin, end), and the nodes below it.
    void build(std::uint32_t at, std::uint32_t begin, std::uint32_t end, const Region& region);

    std::vector<std::shared_ptr<const PointRows>> curves_;
    std::vector<std::size_t> first_of_curve_; ///< the number of each curve's first point
    std::vector<TreePoint> points_;           ///< in the tree's order
    std::vector<Node> nodes_;                 ///< the root first
};

} // namespace convdiag
