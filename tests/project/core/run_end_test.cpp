/*
 * Checks when a RunEndWatch reports that an analysis has ended, and how run_end_text words it.
 * Most cases are scripts of Look values: run() expands them into one observe() call a second and
 * returns the ends told, which are compared with the expected times and kinds. Two further tests
 * feed observe() with several rows at once and with the rows a ProjectWatch makes of real files.
 * Times are passed in as numbers, so minutes of quiet pass without waiting. The watch carries
 * state from one call to the next, so the calls go forward in time.
 */
#include "project/core/run_end.h"

#include "base/core/texts.h"
#include "tests/project/core/project_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace convdiag {
namespace {

using namespace test;

constexpr std::int64_t minute = 60'000;
// A fixed base added to the offsets passed to the watch, so that looks and expectations can be
// written as small numbers counted from 0.
constexpr std::int64_t t0 = 1'700'000'000'000;

/// What the overview knows of one analysis at one look.
struct Look {
    std::int64_t at;      ///< ms after t0
    bool growing = false; ///< its GRF file grew since the last look
    RunState state = RunState::stopped;
    std::optional<double> applied, converged;
    bool gone = false;                      ///< its GRF file is not found
    // Set once, before the first observe() of this look; a look without a value leaves the limit
    // as it was.
    std::optional<std::int64_t> limit = {}; ///< the quiet limit set just before this look
};

struct Told {
    std::int64_t at; ///< ms after t0
    RunEnd end;
    // Compares time and kind together, so an end of the right kind told one second late still
    // fails.
    friend bool operator==(const Told&, const Told&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; the kind of
// end shows as its enum number.
void PrintTo(const Told& t, std::ostream* os) {
    *os << "{" << t.at << " ms, " << static_cast<int>(t.end) << "}";
}

struct Case {
    const char* name;
    std::vector<Look> looks;
    std::vector<Told> told;
};

Look grows(std::int64_t at, RunState state, double applied, std::optional<double> converged = {}) {
    return {at, true, state, applied, converged};
}
Look quiet(std::int64_t at, RunState state, double applied, std::optional<double> converged = {}) {
    return {at, false, state, applied, converged};
}
// The levels are empty as well, so the row loses its applied and converged values along with its
// file.
Look gone(std::int64_t at) {
    return {at, false, RunState::error, {}, {}, true};
}

/// Feeds the looks, one a second between them as the overview polls, into one watch of a
/// 5-minute limit, and returns what it told.
std::vector<Told> run(const std::vector<Look>& looks) {
    RunEndWatch watch;
    // Kept across all looks, as the watch is: a quiet look leaves grew_ms at the last growth, and
    // the time since then keeps rising.
    OverviewRow row;
    row.summary.analysis.an_path = "/TEMP/Info/$001$064.AN4000001";
    row.summary.analysis.name = "STAB 1";
    std::vector<Told> told;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        if (look.limit)
            watch.set_quiet_limit(*look.limit);
        // A look lasts until the next one starts, that moment excluded: looks at 0 and 2000 give
        // calls at 0 and 1000 for the first. The last look is held for 30 minutes, well past the
        // longest limit used (10 minutes), so a late or repeated end would show.
        const std::int64_t end = i + 1 < looks.size() ? looks[i + 1].at : look.at + 30 * minute;
        for (std::int64_t at = look.at; at < end; at += 1000) {
            // The row changes only in the first second of a look. Setting grew_ms on every pass
            // would make the file seem to grow until the next look.
            if (at == look.at) {
                if (look.growing)
                    row.grew_ms = t0 + at;
                AnalysisSummary& s = row.summary;
                s.state = look.state;
                s.levels = {look.applied, look.converged};
                s.analysis.grf_path = look.gone ? "" : "/TEMP/STAB_IS_0001/$001$064.GRF4000001";
                s.error = look.gone ? "File not found" : "";
                row.grf_vanished = look.gone;
            }
            for (RunEndNotice& n : watch.observe(std::vector<OverviewRow>{row}, t0 + at, t0 + at)) {
                EXPECT_EQ(n.name, "STAB 1");
                // A notice must carry the time of the very call that returned it.
                EXPECT_EQ(n.at_ms, t0 + at);
                told.push_back({at, n.end});
            }
        }
    }
    return told;
}

TEST(RunEndWatch, TellsEachEndOnceFromSequencesOfLooks) {
    const std::int64_t after_quiet = growing_window_ms;
    // Expected times count from the last growth, not from the first quiet look: growth at 4 min
    // with the 5-minute limit ends at 9 min. Full load waits only for growing_window_ms. Since
    // run() steps by whole seconds, an expected time must fall on such a step to be matched
    // exactly.
    const std::vector<Case> cases{
        {"full load, then quiet: told once the running mark goes",
         {grows(0, RunState::stopped, 60), grows(2000, RunState::full_load, 100),
          quiet(4000, RunState::full_load, 100, 100)},
         {{2000 + after_quiet, RunEnd::full_load}}},
        {"never seen growing: a finished analysis says nothing",
         {quiet(0, RunState::full_load, 100, 100)},
         {}},
        {"never seen growing, below full load and then gone",
         {quiet(0, RunState::stopped, 60, 50), gone(20 * minute)},
         {}},
        {"quiet below full load for less than the limit, grows again, then quiet for longer",
         {grows(0, RunState::stopped, 50), quiet(1000, RunState::stopped, 50, 40),
          grows(4 * minute, RunState::stopped, 62.5, 60),
          quiet(4 * minute + 1000, RunState::stopped, 62.5, 60)},
         {{9 * minute, RunEnd::quiet}}},
        {"a refinement below full load ends by quiet too, not as full load",
         {grows(0, RunState::refined, 87.5, 85)},
         {{5 * minute, RunEnd::quiet}}},
        {"growth after an end starts the next run, which ends on its own",
         {grows(0, RunState::stopped, 50), grows(6 * minute, RunState::full_load, 100)},
         {{5 * minute, RunEnd::quiet}, {6 * minute + after_quiet, RunEnd::full_load}}},
        {"the file vanishes while growing: told at once, not again when it stays gone",
         {grows(0, RunState::stopped, 50), gone(3000), gone(4 * minute)},
         {{3000, RunEnd::vanished}}},
        {"the file vanishes and comes back unchanged: nothing more",
         {grows(0, RunState::stopped, 50), gone(3000), quiet(5000, RunState::stopped, 50),
          gone(7000)},
         {{3000, RunEnd::vanished}}},
        {"the file vanishes and comes back growing: its run ends again",
         {grows(0, RunState::stopped, 50), gone(3000), grows(5000, RunState::stopped, 20),
          grows(6000, RunState::full_load, 100)},
         {{3000, RunEnd::vanished}, {6000 + after_quiet, RunEnd::full_load}}},
        {"gone after its end: the run was told already",
         {grows(0, RunState::full_load, 100), gone(20'000)},
         {{after_quiet, RunEnd::full_load}}},
        {"the limit lowered while waiting: told at the next look",
         {grows(0, RunState::stopped, 50),
          quiet(1000, RunState::stopped, 50),
          {3 * minute, false, RunState::stopped, 50, {}, false, 2 * minute}},
         {{3 * minute, RunEnd::quiet}}},
        {"the limit raised while waiting: told at the new limit, not the old",
         {grows(0, RunState::stopped, 50),
          quiet(1000, RunState::stopped, 50),
          {4 * minute, false, RunState::stopped, 50, {}, false, 10 * minute}},
         {{10 * minute, RunEnd::quiet}}},
        {"a limit shorter than the running mark: a running file is not quiet",
         {{0, true, RunState::stopped, 50, {}, false, 1000}},
         {{after_quiet, RunEnd::quiet}}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(run(c.looks), ::testing::ElementsAreArray(c.told)) << c.name;
}

TEST(RunEndWatch, SaysWhatHappened) {
    struct TextCase {
        RunEnd end;
        std::string status;
        LoadLevels levels;
        std::int64_t quiet_ms;
        const char* text;
    };
    // Durations are cut down to whole units, not rounded: 300,400 ms gives 5 min, 779,000 ms gives
    // 12 min and 40,500 ms gives 40 s. An empty converged level reads "nothing converged", and a
    // vanished file's text leaves its status out.
    const std::vector<TextCase> cases{
        {RunEnd::full_load, "full load", {100, 100}, 10'000, "reached full load and stopped"},
        {RunEnd::quiet,
         "stopped at 62.5 %",
         {62.5, 60},
         5 * minute + 400,
         "stopped at 62.5 % (converged 60 %), quiet for 5 min"},
        {RunEnd::quiet,
         "refined at 85-87.5 %",
         {87.5, {}},
         12 * minute + 59'000,
         "refined at 85-87.5 % (nothing converged), quiet for 12 min"},
        {RunEnd::quiet,
         "stopped at 50 %",
         {50, 40},
         40'500,
         "stopped at 50 % (converged 40 %), "
         "quiet for 40 s"},
        {RunEnd::vanished, "File not found: x", {}, 3000, "GRF file vanished"},
    };
    for (const TextCase& c : cases) {
        RunEndNotice n;
        n.end = c.end;
        n.status = c.status;
        n.levels = c.levels;
        n.quiet_ms = c.quiet_ms;
        EXPECT_EQ(run_end_text(n), c.text);
    }
}

TEST(RunEndWatch, KeepsEveryAnalysisApart) {
    RunEndWatch watch;
    std::vector<OverviewRow> rows(3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].summary.analysis.an_path = "/Info/AN" + std::to_string(i);
        rows[i].summary.analysis.grf_path = "/GRF" + std::to_string(i);
        rows[i].summary.state = RunState::full_load;
    }
    // Row 1 is at full load too but gets no growth time, so it must never be told.
    rows[0].grew_ms = t0;
    rows[2].grew_ms = t0 + 5000;
    // The rows stay the same between calls and only the time moves on, so a difference in the
    // result comes from the time and from what the watch remembers.
    auto ends = [&](std::int64_t at) {
        std::vector<std::string> paths;
        for (const RunEndNotice& n : watch.observe(rows, t0 + at, t0 + at))
            paths.push_back(n.an_path);
        return paths;
    };
    // This first call comes when row 0's window has just run out, so the watch has to recognise
    // the run from grew_ms alone. Row 2 grew 5000 ms later and is due that much later.
    EXPECT_THAT(ends(growing_window_ms), ::testing::ElementsAre("/Info/AN0"));
    EXPECT_THAT(ends(growing_window_ms + 5000), ::testing::ElementsAre("/Info/AN2"));
    EXPECT_THAT(ends(growing_window_ms + 10'000), ::testing::IsEmpty());
}

// The rules read what ProjectWatch makes of real files: its running mark, its state at
// full load, and a deleted GRF file.
TEST(RunEndWatch, EndsRunsAsProjectWatchSeesTheirFiles) {
    TempTree tree;
    const std::string growing =
        add_analysis(tree, "4000001", "STAB_IS_0001", "STAB 1", grf_table("u;50;1;1\n"));
    const std::string vanishing =
        add_analysis(tree, "1000001", "NL_0001", "NL 1", grf_table("u;20;1;1\n"));
    // Starts at full load and is not appended to afterwards, so it must not be told although its
    // state matches a finished run.
    add_analysis(tree, "4000002", "STAB_IS_0002", "STAB 2", grf_table("u;100;1;1\n"));
    ProjectWatch watch(tree.base(), "1", "u");
    watch.open();
    RunEndWatch ends;
    std::vector<std::pair<std::string, RunEnd>> told;
    auto look = [&](std::int64_t at) {
        // The refresh comes first because observe() is given the rows it leaves behind; both get
        // the same time.
        watch.refresh(t0 + at);
        for (const RunEndNotice& n : ends.observe(watch.rows(), t0 + at, t0 + at))
            told.emplace_back(n.name, n.end);
    };
    // Gives the watch the files as they were, so that the rows appended below count as growth.
    look(0);
    append(growing, "u;100;2;2\n");
    touch_later(growing);
    append(vanishing, "u;30;2;2\n");
    touch_later(vanishing);
    look(500);
    look(1000);
    EXPECT_THAT(told, ::testing::IsEmpty());
    std::filesystem::remove(to_fs_path(vanishing));
    look(1500);
    // One look-up that misses the file is not enough: SCIA Engineer may be about to write
    // it again. The next look-up, 2 s later, that still misses it is.
    EXPECT_THAT(told, ::testing::IsEmpty());
    // Has to reach 3500, which is 2 s after the first miss at 1500.
    for (std::int64_t at = 2000; at <= 3500; at += 500)
        look(at);
    EXPECT_THAT(told, ::testing::ElementsAre(std::pair{std::string("NL 1"), RunEnd::vanished}));
    // Ends at 30 s, far below the 5-minute quiet limit, so STAB 1 can end only by full load here.
    // The list keeps the earlier notices, so a second one for NL 1 would show.
    for (std::int64_t at = 4000; at <= 30'000; at += 500)
        look(at);
    EXPECT_THAT(told, ::testing::ElementsAre(std::pair{std::string("NL 1"), RunEnd::vanished},
                                             std::pair{std::string("STAB 1"), RunEnd::full_load}));
}

} // namespace
} // namespace convdiag
