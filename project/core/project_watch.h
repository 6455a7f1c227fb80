#pragma once

#include "base/core/fs_text.h"
#include "graphs/core/follow_reader.h"
#include "project/core/analysis_summary.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace convdiag {

/// A row of the project overview: the summary, when its GRF file was last seen growing,
/// and whether that file has vanished.
struct OverviewRow {
    AnalysisSummary summary;
    /// ms of the monotonic clock (Clock::steady_ms); nothing until growth is seen
    std::optional<std::int64_t> grew_ms;
    /// The GRF file was missing on two look-ups at least vanish_confirm_ms apart, or the
    /// analysis folder is gone: a single look that misses it (SCIA Engineer deletes and
    /// creates it again between increments) is not a vanished file.
    bool grf_vanished = false;
};

/// How far apart two look-ups that miss a GRF file must be for it to count as vanished.
inline constexpr std::int64_t vanish_confirm_ms = 2'000;

/// True when the row's GRF file was seen growing within growing_window_ms before `now_ms`
/// (the monotonic clock): the one "still growing" rule (still_growing).
bool is_running(const OverviewRow& row, std::int64_t now_ms);

/// Returns the row's status as the overview shows it at `now_ms` (the monotonic clock):
/// the summary's, reason first (reason_first), but "running, at 90 %" for a run still
/// growing below full load, which has not stopped.
std::string row_status(const OverviewRow& row, std::int64_t now_ms);

/// What one refresh changed: rows whose summary or running mark changed, rows added at
/// the end, and whether the Info folder's error line changed.
struct RefreshChanges {
    std::vector<std::size_t> changed;
    std::size_t added = 0;
    bool info_changed = false;
    bool any() const { return !changed.empty() || added != 0 || info_changed; }
};

/// Every this many refreshes each analysis's files are looked up again (its AN file read,
/// its folder listed, its LOG file looked at), so that a file that comes back, or a GRF
/// file of its own that appears beside another analysis's, shows within 2 s; the GRF
/// files' entries are looked at on every refresh.
inline constexpr std::size_t passes_per_thorough_look = 4;

/// Keeps the summaries of every analysis of a project up to date with its files. Each
/// refresh lists the Info folder and looks at the stamps of the GRF files (identity, size
/// and times; nothing opened), and every passes_per_thorough_look-th looks every
/// analysis's files up again; only a file whose stamp changed is read again, and a GRF
/// file that grows is followed by a FollowReader, which parses only what was appended.
/// Rows are never dropped: an analysis whose files vanish keeps its row with the error,
/// and a vanished Info folder keeps every row and says so in info_error(). Plain C++, one
/// thread at a time.
class ProjectWatch {
  public:
    ProjectWatch(std::string base, std::string project_order, std::string entity,
                 char separator = native_separator);
    ~ProjectWatch();
    ProjectWatch(const ProjectWatch&) = delete;
    ProjectWatch& operator=(const ProjectWatch&) = delete;

    /// Lists and reads every analysis once, reading the GRF files on up to `threads`
    /// threads (0: as many as the machine has cores).
    void open(unsigned threads = 0);

    /// Brings the rows up to the files as they are at `now_ms`, ms of the monotonic clock
    /// (Clock::steady_ms): growth and quiet are measured on it, never on the wall clock,
    /// which may jump. Never throws.
    RefreshChanges refresh(std::int64_t now_ms);

    const std::vector<OverviewRow>& rows() const { return rows_; }

    /// The one line above the table: why the Info folder cannot be listed, or empty.
    const std::string& info_error() const { return info_error_; }

    const std::string& base() const { return base_; }
    const std::string& project_order() const { return project_order_; }
    const std::string& entity() const { return entity_; }

    /// How many GRF files the last refresh read (wholly or what was appended).
    std::size_t last_reads() const { return last_reads_; }

  private:
    struct Watched {
        std::string an_name;
        FileStamp grf;
        FileStamp folder, project;            ///< looked at while its files are not found
        std::unique_ptr<FollowReader> reader; ///< once the file was seen changing
        bool listed = true;                   ///< its AN file was in the last listing
        int polls_since_read = 0;
        bool was_running = false;
        /// When a look-up first found the GRF file missing (monotonic ms), until it is found.
        std::optional<std::int64_t> missing_since;
    };

    /// Notes what a look-up at `now_ms` found of the row's GRF file: missing on two
    /// look-ups vanish_confirm_ms apart, or without its folder, it has vanished.
    void note_look_up(std::size_t index, std::int64_t now_ms);

    /// Puts the analysis as found now into row `index`, and reads its GRF file.
    void relocate(std::size_t index, ProjectAnalysis found);
    /// Looks at the row's files and reads what changed; true when its summary changed.
    bool look(std::size_t index, std::int64_t now_ms, bool thorough);
    void add(const std::string& an_name);

    std::string base_, project_order_, entity_;
    char separator_;
    std::string info_;
    std::string info_error_;
    std::vector<OverviewRow> rows_;
    std::vector<Watched> watched_;
    std::map<std::string, std::size_t> index_of_;
    std::size_t last_reads_ = 0;
    std::size_t passes_ = 0;
};

} // namespace convdiag
