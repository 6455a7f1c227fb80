#include "graphs/core/legend_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace convdiag {
namespace {

bool strictly_inside(const PixelBox& box, const PixelPoint& p) {
    return box.left < p.x && p.x < box.right && box.top < p.y && p.y < box.bottom;
}

bool finite(const PixelPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// Whether the segment from a to b touches the closed box.
bool touches(const PixelBox& box, const PixelPoint& a, const PixelPoint& b) {
    return clip_segment(box, a, b).has_value();
}

bool overlaps(const PixelBox& a, const PixelBox& b) {
    return label_hides(a, b);
}

/// The vertices a line runs through, taken `run_length` at a time, and the box that holds
/// them and the vertex before them: every segment that ends in the run lies in that box.
/// A comparison draws millions of vertices, and most runs lie wholly outside a candidate
/// box or wholly inside it; only runs that meet its border are looked at vertex by vertex.
constexpr std::size_t run_length = 64;

struct Run {
    PixelBox bounds;
    bool finite = true; ///< no gap (NaN) or infinity among the vertices, bounds valid
};

using LineRuns = std::vector<std::vector<Run>>;

/// The label boxes, likewise taken `run_length` at a time with the box that holds them: the
/// labels of a large table follow its curve, so most runs lie far from a candidate box or
/// wholly inside it.
struct LabelRun {
    PixelBox bounds;
    bool plain = true; ///< every box finite and not inverted, bounds valid
};

std::vector<LabelRun> label_runs_of(const std::vector<PixelBox>& labels) {
    std::vector<LabelRun> runs;
    runs.reserve((labels.size() + run_length - 1) / run_length);
    for (std::size_t start = 0; start < labels.size(); start += run_length) {
        const std::size_t end = std::min(start + run_length, labels.size());
        LabelRun run{labels[start], true};
        for (std::size_t i = start; i < end; ++i) {
            const PixelBox& b = labels[i];
            run.plain = run.plain && std::isfinite(b.left) && std::isfinite(b.top) &&
                        std::isfinite(b.right) && std::isfinite(b.bottom) && b.left <= b.right &&
                        b.top <= b.bottom;
            run.bounds.left = std::min(run.bounds.left, b.left);
            run.bounds.top = std::min(run.bounds.top, b.top);
            run.bounds.right = std::max(run.bounds.right, b.right);
            run.bounds.bottom = std::max(run.bounds.bottom, b.bottom);
        }
        runs.push_back(run);
    }
    return runs;
}

struct Runs {
    LineRuns lines;
    std::vector<LabelRun> labels;
};

LineRuns runs_of(const PlotContent& content) {
    LineRuns runs(content.lines.size());
    for (std::size_t l = 0; l < content.lines.size(); ++l) {
        const std::vector<PixelPoint>& line = content.lines[l];
        runs[l].reserve((line.size() + run_length - 1) / run_length);
        for (std::size_t start = 0; start < line.size(); start += run_length) {
            const std::size_t end = std::min(start + run_length, line.size());
            const PixelPoint& first = line[start > 0 ? start - 1 : 0];
            Run run{{first.x, first.y, first.x, first.y}, finite(first)};
            for (std::size_t i = start; i < end; ++i) {
                const PixelPoint& p = line[i];
                run.finite = run.finite && finite(p);
                run.bounds.left = std::min(run.bounds.left, p.x);
                run.bounds.right = std::max(run.bounds.right, p.x);
                run.bounds.top = std::min(run.bounds.top, p.y);
                run.bounds.bottom = std::max(run.bounds.bottom, p.y);
            }
            runs[l].push_back(run);
        }
    }
    return runs;
}

/// Adds to `count` what the vertices [begin, end) of `line` and the segments ending at them
/// hide of `box`.
void count_vertices(const PixelBox& box, const std::vector<PixelPoint>& line, std::size_t begin,
                    std::size_t end, std::size_t& count) {
    for (std::size_t i = begin; i < end; ++i) {
        const PixelPoint& b = line[i];
        if (strictly_inside(box, b))
            ++count;
        // A segment that stays strictly inside crosses no border; its vertices count.
        if (i > 0) {
            const PixelPoint& a = line[i - 1];
            // Most segments are far shorter than the box: their own bounds reject them
            // before any clipping.
            if (std::max(a.x, b.x) >= box.left && std::min(a.x, b.x) <= box.right &&
                std::max(a.y, b.y) >= box.top && std::min(a.y, b.y) <= box.bottom && finite(a) &&
                finite(b) && (a.x != b.x || a.y != b.y) &&
                !(strictly_inside(box, a) && strictly_inside(box, b)) && touches(box, a, b))
                ++count;
        }
    }
}

/// The badness of `box`, counted only as far as `limit`: a candidate that already hides
/// as much as the best one so far cannot win, so the rest of a large plot is skipped.
std::size_t badness_up_to(const PixelBox& box, const PlotContent& content, const Runs& all,
                          std::size_t limit) {
    const LineRuns& runs = all.lines;
    std::size_t count = 0;
    for (std::size_t l = 0; l < content.lines.size(); ++l) {
        const std::vector<PixelPoint>& line = content.lines[l];
        for (std::size_t r = 0; r < runs[l].size(); ++r) {
            const Run& run = runs[l][r];
            const std::size_t begin = r * run_length;
            const std::size_t end = std::min(begin + run_length, line.size());
            const PixelBox& b = run.bounds;
            if (run.finite && (b.right < box.left || b.left > box.right || b.bottom < box.top ||
                               b.top > box.bottom)) {
                // Apart from the closed box: no vertex inside, no segment touching it.
            } else if (run.finite && box.left < b.left && b.right < box.right && box.top < b.top &&
                       b.bottom < box.bottom) {
                // Strictly inside: every vertex counts, no segment crosses the border.
                count += end - begin;
            } else {
                count_vertices(box, line, begin, end, count);
            }
            if (count >= limit)
                return count;
        }
    }
    for (std::size_t r = 0; r < all.labels.size(); ++r) {
        const LabelRun& run = all.labels[r];
        const std::size_t begin = r * run_length;
        const std::size_t end = std::min(begin + run_length, content.labels.size());
        const PixelBox& b = run.bounds;
        if (run.plain && !overlaps(box, b)) {
            // Apart: no box of the run overlaps.
        } else if (run.plain && box.left < b.left && b.right < box.right && box.top < b.top &&
                   b.bottom < box.bottom) {
            // Strictly inside: every box of the run overlaps.
            count += end - begin;
        } else {
            for (std::size_t i = begin; i < end; ++i)
                if (overlaps(box, content.labels[i]))
                    ++count;
        }
        if (count >= limit)
            return count;
    }
    return count;
}

} // namespace

PixelBox legend_box(LegendLocation location, const PixelBox& axes, double width, double height,
                    double pad) {
    // Where each location stands between the padded borders, in the order of the enum:
    // across 0 at the left, 1 at the right; down 0 at the top, 1 at the bottom.
    struct Anchor {
        double across, down;
    };
    static constexpr Anchor anchors[] = {{1, 0},   {0, 0},   {0, 1},   {1, 1},   {1, 0.5},
                                         {0, 0.5}, {1, 0.5}, {0.5, 1}, {0.5, 0}, {0.5, 0.5}};
    const Anchor a = anchors[static_cast<std::size_t>(location)];
    const double x = axes.left + pad + a.across * (axes.width() - 2 * pad - width);
    const double y = axes.top + pad + a.down * (axes.height() - 2 * pad - height);
    return {x, y, x + width, y + height};
}

std::array<PixelBox, legend_locations.size()> legend_boxes(const PixelBox& axes, double width,
                                                           double height, double pad) {
    std::array<PixelBox, legend_locations.size()> boxes;
    for (std::size_t i = 0; i < legend_locations.size(); ++i)
        boxes[i] = legend_box(legend_locations[i], axes, width, height, pad);
    return boxes;
}

LegendReach::LegendReach(const std::array<PixelBox, legend_locations.size()>& places)
    : places_(places) {
    auto add = [](std::vector<Span>& spans, Span span) {
        if (std::find(spans.begin(), spans.end(), span) == spans.end())
            spans.push_back(span);
    };
    for (const PixelBox& place : places) {
        add(columns_, {place.left, place.right});
        add(rows_, {place.top, place.bottom});
    }
    // The shortcut holds only where every column and row pair is a place.
    grid_ = true;
    for (const Span& column : columns_)
        for (const Span& row : rows_)
            grid_ = grid_ && std::any_of(places.begin(), places.end(), [&](const PixelBox& p) {
                        return p.left == column.from && p.right == column.to && p.top == row.from &&
                               p.bottom == row.to;
                    });
}

bool LegendReach::reaches_one(const PixelBox& label) const {
    return std::any_of(places_.begin(), places_.end(),
                       [&](const PixelBox& place) { return label_hides(place, label); });
}

std::size_t legend_badness(const PixelBox& box, const PlotContent& content) {
    return badness_up_to(box, content, {runs_of(content), label_runs_of(content.labels)},
                         std::numeric_limits<std::size_t>::max());
}

LegendPlacement best_legend_placement(const PixelBox& axes, double width, double height, double pad,
                                      const PlotContent& content) {
    const Runs runs{runs_of(content), label_runs_of(content.labels)};
    LegendPlacement best;
    bool have_best = false;
    for (LegendLocation location : legend_locations) {
        const PixelBox box = legend_box(location, axes, width, height, pad);
        const std::size_t limit =
            have_best ? best.badness : std::numeric_limits<std::size_t>::max();
        const std::size_t badness = badness_up_to(box, content, runs, limit);
        if (badness == 0)
            return {location, box, 0};
        if (!have_best || badness < best.badness) {
            best = {location, box, badness};
            have_best = true;
        }
    }
    return best;
}

} // namespace convdiag
