/*
 * Compares each figure with a kept copy of the one before and counts the leading points and labels
 * that are bit for bit the same. The counts are taken before the copy changes, since they also
 * decide how much of it is replaced. Calls on one lineage share that copy without a lock, so they
 * must not overlap.
 */
#include "graphs/core/figure_growth.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace convdiag {

namespace {

/// The same bits: what a curve or a label drawn anew would hold (0.0 and -0.0 differ).
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_label(const PointLabel& a, const PointLabel& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.dx_pt, b.dx_pt) &&
           same_bits(a.dy_pt, b.dy_pt) && same_bits(a.font_pt, b.font_pt) && a.align == b.align &&
           a.arrow == b.arrow && a.text == b.text;
}

std::size_t points_kept(const SeriesPart& before, const SeriesPart& now) {
    if (before.name != now.name || !(before.colour == now.colour) || before.line != now.line ||
        before.marker != now.marker)
        return 0;
    // The lengths of x and y may differ, so a point counts only where both figures have both its
    // values.
    const std::size_t common =
        std::min({before.x.size(), before.y.size(), now.x.size(), now.y.size()});
    std::size_t i = 0;
    while (i < common && same_bits(before.x[i], now.x[i]) && same_bits(before.y[i], now.y[i]))
        ++i;
    return i;
}

// Shared by all lineages, hence atomic; the first id given is 1, which leaves 0 to mean no earlier
// figure.
std::atomic<std::uint64_t> last_id{0};

} // namespace

FigureGrowth FigureLineage::take(const FigureDescription& figure) {
    FigureGrowth growth;
    growth.id = ++last_id;
    growth.from = last_;
    growth.home = home_view(figure);
    growth.points_kept.assign(figure.parts.size(), 0);
    for (std::size_t i = 0; i < figure.parts.size() && i < parts_.size(); ++i)
        growth.points_kept[i] = points_kept(parts_[i], figure.parts[i]);
    const std::size_t common = std::min(labels_.size(), figure.labels.size());
    while (growth.labels_kept < common &&
           same_label(labels_[growth.labels_kept], figure.labels[growth.labels_kept]))
        ++growth.labels_kept;
    // Only what changed is copied: the rest is kept already.
    parts_.resize(figure.parts.size());
    for (std::size_t i = 0; i < figure.parts.size(); ++i) {
        const SeriesPart& now = figure.parts[i];
        SeriesPart& kept = parts_[i];
        const std::size_t same = growth.points_kept[i];
        // With no shared points the whole part is replaced, name and style included. Otherwise
        // those already match and only points change: with 5 kept, 7 now and 4 the same, the copy
        // is cut to 4 and gains 3.
        if (same == 0) {
            kept = now;
            continue;
        }
        kept.x.resize(same);
        kept.y.resize(same);
        kept.x.insert(kept.x.end(), now.x.begin() + static_cast<std::ptrdiff_t>(same), now.x.end());
        kept.y.insert(kept.y.end(), now.y.begin() + static_cast<std::ptrdiff_t>(same), now.y.end());
    }
    labels_.resize(growth.labels_kept);
    labels_.insert(labels_.end(),
                   figure.labels.begin() + static_cast<std::ptrdiff_t>(growth.labels_kept),
                   figure.labels.end());
    last_ = growth.id;
    return growth;
}

} // namespace convdiag
