/*
 * Decides from an overview row whether a run that was seen growing has ended, and words that end
 * for display. The batch observe passes the rows one by one to the single-row observe, which
 * classifies the end, notes the ended growth in ended_ and fills a notice; run_end_text turns such
 * a notice into a sentence. Because ended_ outlives the calls, observing the same rows again gives
 * no second notice.
 */
#include "project/core/run_end.h"

#include "base/core/texts.h"
#include "project/core/texts.h"

#include <utility>

namespace convdiag {

std::string quiet_time_text(std::int64_t ms) {
    // The division drops the remainder: 119'999 ms gives "1 min", 59'999 ms gives "59 s".
    if (ms >= 60'000)
        return std::to_string(ms / 60'000) + std::string(texts::run_end_minutes);
    return std::to_string(ms < 0 ? 0 : ms / 1000) + std::string(texts::run_end_seconds);
}

std::string run_end_text(const RunEndNotice& notice) {
    switch (notice.end) {
    case RunEnd::full_load:
        return std::string(texts::run_end_full_load);
    case RunEnd::vanished:
        return std::string(texts::run_end_vanished);
    case RunEnd::quiet:
        break;
    }
    // Both branches below open a bracket that run_end_before_quiet closes, so the three texts must
    // change together.
    std::string text = notice.status;
    if (notice.levels.converged)
        text += std::string(texts::run_end_before_converged) + level_text(notice.levels.converged);
    else
        text += texts::run_end_nothing_converged;
    return text + std::string(texts::run_end_before_quiet) + quiet_time_text(notice.quiet_ms);
}

bool grf_gone(const OverviewRow& row) {
    return row.grf_vanished;
}

std::optional<RunEndNotice> RunEndWatch::observe(const OverviewRow& row, std::int64_t now_ms,
                                                 std::int64_t wall_ms) {
    // Only growth that was seen makes a run; a run ends once per growth: a later growth
    // (grew_ms moves on) starts the next run.
    if (!row.grew_ms)
        return std::nullopt;
    const AnalysisSummary& s = row.summary;
    const auto ended = ended_.find(s.analysis.an_path);
    if (ended != ended_.end() && ended->second == *row.grew_ms)
        return std::nullopt;

    RunEndNotice notice;
    const std::int64_t quiet = now_ms - *row.grew_ms;
    // A missing file is tested first, so it ends the run even if the last growth is recent enough
    // to count as running.
    if (grf_gone(row))
        notice.end = RunEnd::vanished;
    else if (is_running(row, now_ms))
        return std::nullopt;
    else if (s.state == RunState::full_load)
        notice.end = RunEnd::full_load;
    else if (quiet >= quiet_limit_ms_)
        notice.end = RunEnd::quiet;
    else
        return std::nullopt;

    // Noted only once an end is certain: the returns above leave the growth open, so a later call
    // can still report it.
    ended_[s.analysis.an_path] = *row.grew_ms;
    notice.at_ms = wall_ms;
    notice.an_path = s.analysis.an_path;
    notice.name = s.analysis.name.empty() ? file_name_of(s.analysis.an_path) : s.analysis.name;
    notice.state = s.state;
    notice.status = s.status;
    notice.levels = s.levels;
    notice.quiet_ms = quiet;
    return notice;
}

std::vector<RunEndNotice> RunEndWatch::observe(const std::vector<OverviewRow>& rows,
                                               std::int64_t now_ms, std::int64_t wall_ms) {
    std::vector<RunEndNotice> notices;
    for (const OverviewRow& row : rows)
        if (std::optional<RunEndNotice> notice = observe(row, now_ms, wall_ms))
            notices.push_back(std::move(*notice));
    return notices;
}

} // namespace convdiag
