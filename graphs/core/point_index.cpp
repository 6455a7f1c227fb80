#include "graphs/core/point_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace convdiag {

namespace {

constexpr std::string_view cell_separator = ": ";
constexpr std::string_view level_iterations = "Iterations at this level: ";
constexpr std::string_view line_before = "Line ";
constexpr std::string_view line_after = " of the file";

/// The columns the data cursor names first, in this order; the others follow as the file
/// has them.
constexpr std::array<Column, 5> leading_columns = {
    Column::step, Column::iter, Column::percent_force, Column::value, Column::node};

/// A leaf holds this many points at most: scanned one after the other, they cost less than
/// the boxes that would split them further.
constexpr std::uint32_t leaf_points = 32;

/// Returns the square of the distance in pixels from (`qx`, `qy`) to the nearest point of
/// [x0, x1] x [y0, y1], all in data units.
double box_distance2(double qx, double qy, double x0, double x1, double y0, double y1, double sx,
                     double sy) {
    const double dx = qx < x0 ? (x0 - qx) * sx : qx > x1 ? (qx - x1) * sx : 0.0;
    const double dy = qy < y0 ? (y0 - qy) * sy : qy > y1 ? (qy - y1) * sy : 0.0;
    return dx * dx + dy * dy;
}

} // namespace

PointRows::PointRows(const ConvergenceTable& table, const ConvergenceSeries& series,
                     Column x_column, bool force_graph, std::string analysis)
    : analysis_(std::move(analysis)), header_(table.header_fields()), split_(series.split),
      force_graph_(force_graph) {
    const std::size_t n = series.rows.size();
    x_.reserve(n);
    y_.reserve(n);
    lines_.reserve(n);
    starts_.reserve(n + 1);
    std::size_t bytes = 0;
    for (std::size_t row : series.rows)
        bytes += table.row_bytes(row).size() + 1;
    bytes_.reserve(bytes);
    const std::span<const double> xs = table.numbers(x_column);
    const std::span<const double> ys = table.numbers(Column::value);
    for (std::size_t row : series.rows) {
        x_.push_back(xs[row]);
        y_.push_back(ys[row]);
        lines_.push_back(static_cast<std::uint32_t>(table.line_of(row)));
        starts_.push_back(bytes_.size());
        bytes_.append(table.row_bytes(row));
        bytes_ += '\n';
    }
    starts_.push_back(bytes_.size());
    if (force_graph) {
        for (std::size_t row : level_rows(table, series.rows))
            levels_.emplace_back(table.number(Column::percent_force, row),
                                 std::string(table.text(Column::iter, row)));
    }
}

std::string_view PointRows::row_bytes(std::size_t point) const {
    return std::string_view(bytes_).substr(starts_[point], starts_[point + 1] - starts_[point] - 1);
}

std::string PointRows::text(std::size_t point) const {
    const std::vector<std::string> cells = record_fields(row_bytes(point));
    std::string out;
    if (!analysis_.empty()) {
        out += analysis_;
        out += '\n';
    }
    out += part_name({{}, split_}, point);
    const auto add = [&](std::size_t field) {
        out += '\n';
        out += header_[field];
        out += cell_separator;
        if (field < cells.size())
            out += cells[field];
    };
    std::vector<bool> named(header_.size(), false);
    for (Column column : leading_columns)
        for (std::size_t field = 0; field < header_.size(); ++field)
            if (!named[field] && header_[field] == column_name(column)) {
                named[field] = true;
                add(field);
                break;
            }
    for (std::size_t field = 0; field < header_.size(); ++field)
        if (!named[field])
            add(field);
    if (force_graph_) {
        const double force = x_[point];
        const auto level = std::lower_bound(
            levels_.begin(), levels_.end(), force,
            [](const std::pair<double, std::string>& l, double f) { return l.first < f; });
        if (level != levels_.end() && level->first == force) {
            out += '\n';
            out += level_iterations;
            out += level->second;
        }
    }
    out += '\n';
    out += line_before;
    out += std::to_string(lines_[point]);
    out += line_after;
    return out;
}

PointIndex::PointIndex(std::vector<std::shared_ptr<const PointRows>> curves)
    : curves_(std::move(curves)) {
    std::size_t total = 0;
    for (const std::shared_ptr<const PointRows>& curve : curves_) {
        first_of_curve_.push_back(total);
        total += curve->size();
    }
    points_.reserve(total);
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    std::uint32_t number = 0;
    for (const std::shared_ptr<const PointRows>& curve : curves_)
        for (std::size_t i = 0; i < curve->size(); ++i, ++number) {
            const double x = curve->x(i), y = curve->y(i);
            // A point that is not finite is not drawn, so it is never under the mouse.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            points_.push_back({x, y, number});
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    if (points_.empty())
        return;
    nodes_.reserve(4 * (points_.size() / leaf_points + 1));
    nodes_.resize(1);
    build(0, 0, static_cast<std::uint32_t>(points_.size()),
          {x0, x1, y0, y1, x1 > x0 ? x1 - x0 : 1.0, y1 > y0 ? y1 - y0 : 1.0});
}

void PointIndex::build(std::uint32_t at, std::uint32_t begin, std::uint32_t end,
                       const Region& region) {
    Node node{};
    node.begin = begin;
    node.end = end;
    if (end - begin <= leaf_points) {
        node.x0 = node.y0 = std::numeric_limits<double>::infinity();
        node.x1 = node.y1 = -node.x0;
        for (std::uint32_t i = begin; i < end; ++i) {
            const TreePoint& p = points_[i];
            node.x0 = std::min(node.x0, p.x);
            node.x1 = std::max(node.x1, p.x);
            node.y0 = std::min(node.y0, p.y);
            node.y1 = std::max(node.y1, p.y);
            node.highest_point = std::max(node.highest_point, p.point);
        }
        nodes_[at] = node;
        return;
    }
    // Split across the longer side, as a share of the whole figure's: the home view's
    // pixels, as near as the tree can know the view. The sides are those of the region the
    // points are known to lie in, cut at the medians above: their boxes are not made yet.
    const bool by_x =
        (region.x1 - region.x0) / region.x_span >= (region.y1 - region.y0) / region.y_span;
    const std::uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(
        points_.begin() + begin, points_.begin() + middle, points_.begin() + end,
        [by_x](const TreePoint& a, const TreePoint& b) { return by_x ? a.x < b.x : a.y < b.y; });
    // The two children sit side by side, so a node needs to know only the first.
    node.first_child = static_cast<std::uint32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + 2);
    Region low = region, high = region;
    const TreePoint& cut = points_[middle];
    if (by_x)
        low.x1 = high.x0 = cut.x;
    else
        low.y1 = high.y0 = cut.y;
    build(node.first_child, begin, middle, low);
    build(node.first_child + 1, middle, end, high);
    // The box and the highest point from the children's, made already.
    const Node& a = nodes_[node.first_child];
    const Node& b = nodes_[node.first_child + 1];
    node.x0 = std::min(a.x0, b.x0);
    node.x1 = std::max(a.x1, b.x1);
    node.y0 = std::min(a.y0, b.y0);
    node.y1 = std::max(a.y1, b.y1);
    node.highest_point = std::max(a.highest_point, b.highest_point);
    nodes_[at] = node;
}

std::optional<PointHit> PointIndex::nearest(const AxisScale& x, const AxisScale& y, double px,
                                            double py, double radius) const {
    const double sx = std::abs(x.pixels_per_unit), sy = std::abs(y.pixels_per_unit);
    if (nodes_.empty() || !(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy) ||
        !(radius >= 0))
        return std::nullopt;
    const double qx = x.value(px), qy = y.value(py);
    if (!std::isfinite(qx) || !std::isfinite(qy))
        return std::nullopt;

    // Nearer is better; at the same distance, the point drawn later, which lies on top.
    double best2 = radius * radius;
    std::optional<std::uint32_t> best;
    const auto worth = [&](double distance2, std::uint32_t highest) {
        return distance2 < best2 || (distance2 == best2 && (!best || highest > *best));
    };
    const auto bound = [&](const Node& n) {
        return box_distance2(qx, qy, n.x0, n.x1, n.y0, n.y1, sx, sy);
    };

    // Depth first, the nearer child first; a box that cannot hold a better point is left.
    struct Visit {
        std::uint32_t node;
        double distance2;
    };
    std::vector<Visit> stack;
    stack.reserve(64);
    stack.push_back({0, bound(nodes_[0])});
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const Node& n = nodes_[visit.node];
        if (!worth(visit.distance2, n.highest_point))
            continue;
        if (n.first_child == 0) {
            for (std::uint32_t i = n.begin; i < n.end; ++i) {
                const TreePoint& p = points_[i];
                const double dx = (p.x - qx) * sx, dy = (p.y - qy) * sy;
                const double d2 = dx * dx + dy * dy;
                if (worth(d2, p.point)) {
                    best2 = d2;
                    best = p.point;
                }
            }
            continue;
        }
        Visit a{n.first_child, bound(nodes_[n.first_child])};
        Visit b{n.first_child + 1, bound(nodes_[n.first_child + 1])};
        // The one visited first is pushed last.
        const bool a_first = a.distance2 < b.distance2 ||
                             (a.distance2 == b.distance2 &&
                              nodes_[a.node].highest_point > nodes_[b.node].highest_point);
        if (a_first)
            std::swap(a, b);
        stack.push_back(a);
        stack.push_back(b);
    }
    if (!best)
        return std::nullopt;
    return PointHit{*best, std::sqrt(best2)};
}

std::pair<const PointRows*, std::size_t> PointIndex::row_of(std::size_t point) const {
    const auto after = std::upper_bound(first_of_curve_.begin(), first_of_curve_.end(), point);
    const auto curve = static_cast<std::size_t>(after - first_of_curve_.begin()) - 1;
    return {curves_[curve].get(), point - first_of_curve_[curve]};
}

double PointIndex::x(std::size_t point) const {
    const auto [curve, i] = row_of(point);
    return curve->x(i);
}

double PointIndex::y(std::size_t point) const {
    const auto [curve, i] = row_of(point);
    return curve->y(i);
}

std::string PointIndex::text(std::size_t point) const {
    const auto [curve, i] = row_of(point);
    return curve->text(i);
}

} // namespace convdiag
