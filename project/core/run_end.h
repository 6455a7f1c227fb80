#pragma once

#include "project/core/project_watch.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace convdiag {

/// How a run that was seen growing came to its end.
enum class RunEnd {
    full_load, ///< its state is "full load" and its GRF file stopped growing
    quiet,     ///< below full load, its GRF file has not grown for the quiet limit
    vanished,  ///< its GRF file is gone
};

/// The quiet limit the overview starts with: 5 minutes.
inline constexpr std::int64_t default_quiet_limit_ms = 5 * 60'000;

/// One run that ended: which analysis, how, and what it had reached.
struct RunEndNotice {
    RunEnd end = RunEnd::full_load;
    std::int64_t at_ms = 0; ///< when the end was seen, wall-clock ms since 1970, as shown
    std::string an_path;    ///< the analysis's AN file: who it is
    std::string name;       ///< its name as the overview shows it
    RunState state = RunState::no_data;
    std::string status;        ///< the summary's status at the end
    LoadLevels levels;         ///< at the end
    std::int64_t quiet_ms = 0; ///< how long its GRF file had not grown
};

/// Returns what happened, as the events list and the desktop notice say it: "reached full
/// load and stopped", "stopped at 62.5 % (converged 60 %), quiet for 5 min", "GRF file
/// vanished".
std::string run_end_text(const RunEndNotice& notice);

/// Returns a quiet time as the notices write it: whole minutes ("5 min") from a minute on,
/// else whole seconds ("40 s").
std::string quiet_time_text(std::int64_t ms);

/// True when the row's GRF file is gone: missing on two look-ups (or listings, for an AN
/// file no longer listed) at least vanish_confirm_ms apart, or its folder gone
/// (OverviewRow::grf_vanished). A single look that misses it is not enough, nor a look-up
/// that could not read the AN file.
bool grf_gone(const OverviewRow& row);

/// Tells, from the overview's rows as a ProjectWatch keeps them, when a run ends. A run is
/// an analysis whose GRF file was seen growing (OverviewRow::grew_ms); an analysis that was
/// never seen growing never ends, so opening an overview on a finished project says
/// nothing. Each run ends once: after its notice, nothing more is said of the analysis
/// until its file is seen growing again. Plain C++, one thread at a time.
class RunEndWatch {
  public:
    explicit RunEndWatch(std::int64_t quiet_limit_ms = default_quiet_limit_ms)
        : quiet_limit_ms_(quiet_limit_ms) {}

    /// How long a run below full load may stay quiet before it counts as ended. A change
    /// applies to the runs that are waiting as well.
    void set_quiet_limit(std::int64_t ms) { quiet_limit_ms_ = ms; }
    std::int64_t quiet_limit() const { return quiet_limit_ms_; }

    /// Returns the end of the row's run when it has ended by `now_ms` (the monotonic
    /// clock's ms, the clock of grew_ms) and was not told before; its time is `wall_ms`
    /// (ms since 1970), which only says when, never how long.
    std::optional<RunEndNotice> observe(const OverviewRow& row, std::int64_t now_ms,
                                        std::int64_t wall_ms);

    /// Returns the runs of the rows that ended by `now_ms`, in the rows' order; each once.
    std::vector<RunEndNotice> observe(const std::vector<OverviewRow>& rows, std::int64_t now_ms,
                                      std::int64_t wall_ms);

  private:
    /// The growth that the last notice of an analysis ended, by AN path: a notice is due
    /// only for a later growth.
    std::map<std::string, std::int64_t> ended_;
    std::int64_t quiet_limit_ms_;
};

} // namespace convdiag
