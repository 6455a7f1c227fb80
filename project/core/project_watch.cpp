#include "project/core/project_watch.h"

#include "base/core/texts.h"
#include "graphs/core/follow_policy.h"
#include "project/core/texts.h"
#include "results/core/folder_listing.h"
#include "results/core/project_analyses.h"
#include "results/core/result_tree.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <set>
#include <thread>
#include <utility>

namespace convdiag {

bool is_running(const OverviewRow& row, std::int64_t now_ms) {
    return still_growing(row.grew_ms, now_ms);
}

std::string row_status(const OverviewRow& row, std::int64_t now_ms) {
    const AnalysisSummary& s = row.summary;
    if (s.state == RunState::stopped && s.levels.applied && is_running(row, now_ms))
        return std::string(texts::status_running_at) + plain_number_text(*s.levels.applied) +
               std::string(texts::status_percent);
    return reason_first(s);
}

namespace {

/// True when a look-up failed only because the AN file could not be read: SCIA Engineer
/// rewrites it during a run, and a look-up may catch it half-written, or between its
/// deletion and its new copy. The row then keeps what it knew; the next look-up tries
/// again. An AN file that is gone for good is the listing's to report (or, when the Info
/// folder went with it, the line above the table's).
bool an_file_unreadable(const ProjectAnalysis& found, const ProjectAnalysis& known) {
    return !found.error.empty() && found.folder_name.empty() && !known.folder_name.empty();
}

} // namespace

void ProjectWatch::note_look_up(std::size_t index, std::int64_t now_ms) {
    Watched& w = watched_[index];
    OverviewRow& row = rows_[index];
    const ProjectAnalysis& a = row.summary.analysis;
    if (!a.grf_path.empty() && w.listed) {
        w.missing_since.reset();
        row.grf_vanished = false;
        return;
    }
    if (!w.missing_since)
        w.missing_since = now_ms;
    const bool folder_gone = !a.folder.empty() && !path_exists(a.folder);
    row.grf_vanished = folder_gone || now_ms - *w.missing_since >= vanish_confirm_ms;
}

ProjectWatch::ProjectWatch(std::string base, std::string project_order, std::string entity,
                           char separator)
    : base_(std::move(base)), project_order_(std::move(project_order)), entity_(std::move(entity)),
      separator_(separator), info_(info_folder(base_, project_order_, separator)) {}

ProjectWatch::~ProjectWatch() = default;

void ProjectWatch::relocate(std::size_t index, ProjectAnalysis found) {
    Watched& w = watched_[index];
    AnalysisSummary& summary = rows_[index].summary;
    summary = AnalysisSummary{};
    summary.analysis = std::move(found);
    if (summary.analysis.error.empty())
        summary.state = RunState::no_data;
    else
        set_summary_error(summary, summary.analysis.error);
    // Taken before the file is read: what is appended meanwhile shows at the next look.
    w.grf = summary.analysis.grf_path.empty() ? FileStamp{} : file_stamp(summary.analysis.grf_path);
    // A summary whose files were not found is looked for again when its folder, or the
    // project folder, changes: a folder's stamp moves when an entry is added or removed.
    w.folder = file_stamp(summary.analysis.folder);
    w.project = file_stamp(project_folder(base_, project_order_, separator_));
    w.reader.reset();
    w.polls_since_read = 0;
}

void ProjectWatch::add(const std::string& an_name) {
    index_of_.emplace(an_name, rows_.size());
    rows_.emplace_back();
    watched_.emplace_back().an_name = an_name;
    relocate(rows_.size() - 1, locate_project_analysis(base_, project_order_, an_name, separator_));
}

void ProjectWatch::open(unsigned threads) {
    try {
        for (const std::string& name : project_an_names(info_, all_analysis_types))
            add(name);
        info_error_.clear();
    } catch (const std::exception& e) {
        info_error_ = e.what();
    }
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(rows_.size()));
    // Each file is read by one thread into its own row; the rows do not move meanwhile.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < rows_.size(); i = next++)
            read_summary(rows_[i].summary, entity_);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}

bool ProjectWatch::look(std::size_t index, std::int64_t now_ms, bool thorough) {
    Watched& w = watched_[index];
    OverviewRow& row = rows_[index];
    AnalysisSummary& summary = row.summary;

    // A missing AN file is the listing's to report (or, when the Info folder went with it,
    // the line above the table's); the row keeps what it knew.
    // Each analysis's files are looked up again every few passes, and at once where its
    // GRF file is missing or its folder changed while a file was missing: an analysis
    // never keeps a file that is no longer its own, and a file that comes back shows.
    const bool missing = summary.analysis.grf_path.empty();
    const bool look_up =
        thorough ||
        (missing && (file_stamp(summary.analysis.folder) != w.folder ||
                     file_stamp(project_folder(base_, project_order_, separator_)) != w.project));
    bool marked = false; ///< whether the "not looked up again" mark changed
    if (look_up) {
        ProjectAnalysis found =
            locate_project_analysis(base_, project_order_, w.an_name, separator_);
        if (an_file_unreadable(found, summary.analysis)) {
            // Half-written: the row keeps its name, its files and its data, marked as not
            // looked up again, and the GRF file is followed on where it was.
            marked = summary.not_looked_up != found.error;
            summary.not_looked_up = found.error;
        } else {
            marked = !summary.not_looked_up.empty();
            summary.not_looked_up.clear();
            if (found != summary.analysis) {
                const std::string before = summary.status;
                const bool was_vanished = row.grf_vanished;
                relocate(index, std::move(found));
                read_summary(summary, entity_);
                ++last_reads_;
                note_look_up(index, now_ms);
                return summary.status != before || !summary.analysis.grf_path.empty() ||
                       row.grf_vanished != was_vanished;
            }
            const bool was_vanished = row.grf_vanished;
            note_look_up(index, now_ms);
            marked = marked || row.grf_vanished != was_vanished;
        }
    }
    if (summary.analysis.grf_path.empty())
        return marked;

    const FileStamp grf = file_stamp(summary.analysis.grf_path);
    if (!grf.exists) {
        // Deleted: the look-up names what is missing, as the main window would. It has
        // vanished only once a later look-up misses it too.
        ProjectAnalysis found =
            locate_project_analysis(base_, project_order_, w.an_name, separator_);
        if (an_file_unreadable(found, summary.analysis))
            return marked;
        relocate(index, std::move(found));
        read_summary(summary, entity_);
        ++last_reads_;
        note_look_up(index, now_ms);
        return true;
    }
    // A directory entry can lag behind a file that another program keeps open (Windows),
    // so a file that is being written is read now and then even when its stamp looks
    // unchanged; a quiet one only ever costs the look at its stamp.
    const bool forced = is_running(row, now_ms) && poll_forces_read(++w.polls_since_read);
    if (grf == w.grf && !forced)
        return false;

    const bool grew = grf.size > w.grf.size;
    // The bytes read decide as well (read_grew): those the reader held before, or, for a
    // new reader, those the row was read with.
    // NUL bytes at the end are not written yet: a writer that extends a file leaves them
    // there before it writes the rows, so their filling in is growth, and they are not.
    const std::uint64_t held_before = w.reader && w.reader->has_table() ? w.reader->written_bytes()
                                      : summary.error.empty()           ? summary.grf_size
                                                                        : w.grf.size;
    w.grf = grf;
    w.polls_since_read = 0;
    if (!w.reader)
        w.reader = std::make_unique<FollowReader>(summary.analysis.grf_path, ReadPurpose::summary);
    ++last_reads_;
    try {
        const FollowRead read = w.reader->read();
        if (read == FollowRead::unchanged && summary.error.empty())
            return marked;
        if (grew || read_grew(*w.reader, read, held_before))
            row.grew_ms = now_ms;
        summarise_reading(summary, *w.reader, entity_, is_running(row, now_ms));
    } catch (const std::exception& e) {
        set_summary_error(summary, e.what());
        summary.written_ms = grf.modified_ms();
    }
    return true;
}

RefreshChanges ProjectWatch::refresh(std::int64_t now_ms) {
    RefreshChanges changes;
    last_reads_ = 0;
    const bool thorough = ++passes_ % passes_per_thorough_look == 0;
    std::string error;
    std::vector<std::string> names;
    bool listed = false;
    try {
        names = project_an_names(info_, all_analysis_types);
        listed = true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error != info_error_) {
        info_error_ = error;
        changes.info_changed = true;
    }

    const std::size_t known = rows_.size();
    std::vector<bool> relisted(known, false);
    if (listed) {
        const std::set<std::string> present(names.begin(), names.end());
        for (std::size_t i = 0; i < known; ++i) {
            Watched& w = watched_[i];
            const bool now_listed = present.contains(w.an_name);
            if (now_listed == w.listed)
                continue;
            w.listed = now_listed;
            relisted[i] = true;
            changes.changed.push_back(i);
            if (now_listed) {
                relocate(i, locate_project_analysis(base_, project_order_, w.an_name, separator_));
                read_summary(rows_[i].summary, entity_);
                ++last_reads_;
            } else {
                w.reader.reset();
                set_summary_error(rows_[i].summary, std::string(texts::file_not_found_prefix) +
                                                        rows_[i].summary.analysis.an_path);
                if (!w.missing_since)
                    w.missing_since = now_ms;
            }
        }
        for (const std::string& name : names)
            if (!index_of_.contains(name)) {
                add(name);
                read_summary(rows_.back().summary, entity_);
                ++last_reads_;
                ++changes.added;
            }
    }

    for (std::size_t i = 0; i < known; ++i) {
        Watched& w = watched_[i];
        bool changed = false;
        if (!relisted[i] && w.listed && look(i, now_ms, thorough))
            changed = true;
        // An AN file no longer listed: its GRF file has vanished once the listings have
        // missed it for vanish_confirm_ms.
        if (!w.listed && thorough && !rows_[i].grf_vanished) {
            note_look_up(i, now_ms);
            changed = changed || rows_[i].grf_vanished;
        }
        const bool running = is_running(rows_[i], now_ms);
        if (running != w.was_running) {
            w.was_running = running;
            changed = true;
            // A run that stopped growing at full load has now proven its last level.
            if (!running && w.reader && w.reader->has_table() && rows_[i].summary.error.empty())
                summarise_reading(rows_[i].summary, *w.reader, entity_, false);
        }
        if (changed && !relisted[i])
            changes.changed.push_back(i);
    }
    std::sort(changes.changed.begin(), changes.changed.end());
    return changes;
}

} // namespace convdiag
