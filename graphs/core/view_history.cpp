/*
 * Keeps the views in one list with an index to the shown one: recording cuts the list after the
 * index and appends, while stepping only moves the index and ends a run of wheel steps.
 */
#include "graphs/core/view_history.h"

namespace convdiag {

bool ViewHistory::record(const FigureView& view, bool from_wheel) {
    if (view == views_[index_])
        return false;
    if (from_wheel && last_from_wheel_ && index_ > 0 && !can_go_forward()) {
        views_[index_] = view;
    } else {
        // With three views and index_ at 0, this leaves only home, and the new view lands at index
        // 1.
        views_.resize(index_ + 1);
        views_.push_back(view);
        ++index_;
    }
    last_from_wheel_ = from_wheel;
    return true;
}

std::optional<FigureView> ViewHistory::back() {
    if (!can_go_back())
        return std::nullopt;
    --index_;
    last_from_wheel_ = false;
    return views_[index_];
}

std::optional<FigureView> ViewHistory::forward() {
    if (!can_go_forward())
        return std::nullopt;
    ++index_;
    last_from_wheel_ = false;
    return views_[index_];
}

FigureView ViewHistory::go_home() {
    const FigureView home_view = home();
    record(home_view, false);
    return home_view;
}

void ViewHistory::rehome(const FigureView& new_home) {
    // A copy is needed, as the loop overwrites the first view before comparing the others.
    const FigureView old_home = home();
    for (FigureView& view : views_)
        if (view == old_home)
            view = new_home;
}

} // namespace convdiag
