#include "graphs/core/view_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace convdiag {
namespace {

// Views named by a letter: home H, then A, B, C the user went to; G a grown file's home.
FigureView view(char name) {
    const double x = name - 'A';
    return {x, x + 1, 0, 1};
}

char name_of(const FigureView& v) {
    return static_cast<char>('A' + static_cast<int>(v.x_lower));
}

/// One thing the user does, and what the history shows afterwards.
struct Step {
    enum { pan, wheel, back, forward, home, rehome } act;
    char view = 0;    ///< the view a pan, wheel step or rehome brings
    char current = 0; ///< the view shown afterwards
    bool can_back = false, can_forward = false;
};

struct HistoryCase {
    std::string name;
    std::vector<Step> steps;
};

class ViewHistoryTest : public testing::TestWithParam<HistoryCase> {};

TEST_P(ViewHistoryTest, MovesThroughTheViewsAsTheButtonsDo) {
    ViewHistory history(view('H'));
    ASSERT_EQ(name_of(history.current()), 'H');
    EXPECT_FALSE(history.can_go_back());
    EXPECT_FALSE(history.can_go_forward());
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& s = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        std::optional<FigureView> shown;
        switch (s.act) {
        case Step::pan:
        case Step::wheel:
            history.record(view(s.view), s.act == Step::wheel);
            break;
        case Step::back:
            shown = history.back();
            break;
        case Step::forward:
            shown = history.forward();
            break;
        case Step::home:
            shown = history.go_home();
            break;
        case Step::rehome:
            history.rehome(view(s.view));
            break;
        }
        if (shown) {
            EXPECT_EQ(name_of(*shown), s.current);
        }
        EXPECT_EQ(name_of(history.current()), s.current);
        EXPECT_EQ(history.can_go_back(), s.can_back);
        EXPECT_EQ(history.can_go_forward(), s.can_forward);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewHistoryTest,
    testing::Values(HistoryCase{"back_and_forward",
                                {{Step::pan, 'A', 'A', true, false},
                                 {Step::pan, 'B', 'B', true, false},
                                 {Step::back, 0, 'A', true, true},
                                 {Step::back, 0, 'H', false, true},
                                 {Step::back, 0, 'H', false, true}, // nothing before home
                                 {Step::forward, 0, 'A', true, true},
                                 {Step::forward, 0, 'B', true, false},
                                 {Step::forward, 0, 'B', true, false}}},
                    // Home is a view of its own: Back returns to where the user was.
                    HistoryCase{"home_is_recorded",
                                {{Step::pan, 'A', 'A', true, false},
                                 {Step::home, 0, 'H', true, false},
                                 {Step::back, 0, 'A', true, true},
                                 {Step::back, 0, 'H', false, true}}},
                    HistoryCase{
                        "home_at_home_records_nothing",
                        {{Step::home, 0, 'H', false, false}, {Step::pan, 'H', 'H', false, false}}},
                    // A new view after going back forgets the views ahead.
                    HistoryCase{"new_view_forgets_what_was_ahead",
                                {{Step::pan, 'A', 'A', true, false},
                                 {Step::pan, 'B', 'B', true, false},
                                 {Step::back, 0, 'A', true, true},
                                 {Step::pan, 'C', 'C', true, false},
                                 {Step::back, 0, 'A', true, true},
                                 {Step::back, 0, 'H', false, true}}},
                    // A run of wheel steps is one view; a pan between two wheel steps ends the run.
                    HistoryCase{"wheel_steps_are_one_view",
                                {{Step::wheel, 'A', 'A', true, false},
                                 {Step::wheel, 'B', 'B', true, false},
                                 {Step::wheel, 'C', 'C', true, false},
                                 {Step::back, 0, 'H', false, true}}},
                    HistoryCase{"a_pan_ends_a_run_of_wheel_steps",
                                {{Step::wheel, 'A', 'A', true, false},
                                 {Step::pan, 'B', 'B', true, false},
                                 {Step::wheel, 'C', 'C', true, false},
                                 {Step::back, 0, 'B', true, true}}},
                    // After going back, a wheel step starts a new run instead of overwriting.
                    HistoryCase{"wheel_after_back_keeps_the_view_gone_back_to",
                                {{Step::wheel, 'A', 'A', true, false},
                                 {Step::wheel, 'B', 'B', true, false},
                                 {Step::back, 0, 'H', false, true},
                                 {Step::wheel, 'C', 'C', true, false},
                                 {Step::wheel, 'A', 'A', true, false},
                                 {Step::back, 0, 'H', false, true}}},
                    // A grown file moves home, and every step back to it, to its new home.
                    HistoryCase{"rehome_moves_every_home_entry",
                                {{Step::pan, 'A', 'A', true, false},
                                 {Step::home, 0, 'H', true, false},
                                 {Step::rehome, 'G', 'G', true, false},
                                 {Step::back, 0, 'A', true, true},
                                 {Step::back, 0, 'G', false, true},
                                 {Step::home, 0, 'G', false, true}}},
                    HistoryCase{"rehome_leaves_a_zoomed_view",
                                {{Step::pan, 'A', 'A', true, false},
                                 {Step::rehome, 'G', 'A', true, false},
                                 {Step::back, 0, 'G', false, true}}}),
    [](const testing::TestParamInfo<HistoryCase>& test) { return test.param.name; });

} // namespace
} // namespace convdiag
