#pragma once

#include "graphs/core/plot_scale.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace convdiag {

/// The views a figure went through, for its home, back and forward buttons, as in a
/// scientific plotting package's figure window: the first view is home; every pan or zoom
/// the user ends adds the view after the current one and forgets those ahead of it; going
/// home adds home again, so Back returns to where the user was.
class ViewHistory {
  public:
    explicit ViewHistory(const FigureView& home) : views_{home} {}

    const FigureView& home() const { return views_.front(); }
    const FigureView& current() const { return views_[index_]; }
    bool can_go_back() const { return index_ > 0; }
    bool can_go_forward() const { return index_ + 1 < views_.size(); }

    /// Records `view`, now shown, as the newest view; `from_wheel` when a wheel step made it.
    /// A run of wheel steps is one view to go back from: a step right after another (with
    /// nothing ahead) takes the place of the view the previous one recorded. A view equal to
    /// the current one records nothing. Returns whether anything changed.
    bool record(const FigureView& view, bool from_wheel);

    /// Steps back or forward and returns the view to show, or nothing at either end.
    std::optional<FigureView> back();
    std::optional<FigureView> forward();

    /// Returns home after recording it as the newest view.
    FigureView go_home();

    /// Takes `new_home` as home, as when the figure's file grew: home and every step back to
    /// it show all the data there is now.
    void rehome(const FigureView& new_home);

  private:
    std::vector<FigureView> views_;
    std::size_t index_ = 0;
    bool last_from_wheel_ = false;
};

} // namespace convdiag
