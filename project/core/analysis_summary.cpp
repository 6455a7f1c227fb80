/*
 * Condenses the convergence rows of one analysis into counts, load levels, a verdict, a short
 * status and a thinned picture. A summary starts from the located file paths, and its GRF file is
 * then read through a FollowReader whose table is summarised for one entity. Failures end in the
 * same summary: set_summary_error replaces the results with the error text and leaves the located
 * paths in place. Locating has to come first, because reading does nothing without a GRF path.
 */
#include "project/core/analysis_summary.h"

#include "base/core/error.h"
#include "base/core/files.h"
#include "graphs/core/verdict.h"
#include "results/core/project_analyses.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <span>
#include <utility>

namespace convdiag {
namespace {

constexpr double full_load_percent = 100;

std::string percent(double value) {
    return plain_number_text(value);
}

/// Thins one part to the first, lowest, highest and last point of each run of points in
/// one stretch of the step range, in file order, so the picture draws the line the rows
/// make: every spike a full drawing would show, joined where the rows join, and ending
/// where the run ends.
SeriesPart thinned(const SeriesPart& part, double x_min, double x_max, std::size_t columns) {
    // Each run yields at most four points, so a part of up to 4 * columns points is kept whole.
    // This also returns empty parts before front() and back() are used below, and a range without
    // width before it becomes a divisor.
    if (part.x.size() <= 4 * columns || x_max <= x_min)
        return part;
    SeriesPart out;
    out.name = part.name;
    out.colour = part.colour;
    out.line = part.line;
    const double width = (x_max - x_min) / static_cast<double>(columns);
    auto column_of = [&](double x) {
        // With a range of 0 to 320 and 160 columns the width is 2, so x = 5 falls in column 2. x =
        // 320 gives 160, one past the end, and is clamped to 159.
        const auto c = static_cast<std::size_t>(std::max(0.0, (x - x_min) / width));
        return std::min(c, columns - 1);
    };
    std::size_t begin = 0;
    while (begin < part.x.size()) {
        const std::size_t column = column_of(part.x[begin]);
        std::size_t end = begin + 1;
        // Only neighbouring points are grouped. Steps that return to an earlier column start a new
        // run, so the file order survives and the result may hold more than 4 * columns points.
        while (end < part.x.size() && column_of(part.x[end]) == column)
            ++end;
        std::size_t low = begin, high = begin;
        for (std::size_t i = begin; i < end; ++i) {
            // The strict comparisons keep the earliest of equal values, so in a flat run low and
            // high both stay at begin.
            if (part.y[i] < part.y[low])
                low = i;
            if (part.y[i] > part.y[high])
                high = i;
        }
        // The first, the lowest, the highest and the last, in the order they came: the
        // stretch's stroke, joined to its neighbours where the run goes in and out.
        std::size_t previous = part.x.size();
        // The four indices never decrease, so comparing with the previous one removes every
        // duplicate; the starting value part.x.size() matches no index. Values 3, 5, 1, 4, 2 keep
        // 3, 5, 1, 2 and drop the 4.
        for (const std::size_t i : {begin, std::min(low, high), std::max(low, high), end - 1})
            if (i != previous) {
                out.x.push_back(part.x[i]);
                out.y.push_back(part.y[i]);
                previous = i;
            }
        begin = end;
    }
    // The picture starts and ends where the run does.
    if (out.x.front() != part.x.front() || out.y.front() != part.y.front()) {
        out.x.insert(out.x.begin(), part.x.front());
        out.y.insert(out.y.begin(), part.y.front());
    }
    if (out.x.back() != part.x.back() || out.y.back() != part.y.back()) {
        out.x.push_back(part.x.back());
        out.y.push_back(part.y.back());
    }
    return out;
}

} // namespace

std::string status_text(RunState state, double reached, double refined_low, double refined_high,
                        std::string_view error) {
    switch (state) {
    case RunState::full_load:
        return "full load";
    case RunState::refined:
        // Exact equality is enough here, because summarise_table copies both limits unchanged from
        // the table's force values.
        if (refined_low == refined_high)
            return "refined at " + percent(refined_low) + " %";
        return "refined at " + percent(refined_low) + "-" + percent(refined_high) + " %";
    case RunState::stopped:
        return "stopped at " + percent(reached) + " %";
    case RunState::no_data:
        return "no data";
    case RunState::error:
        break;
    }
    return std::string(error);
}

RunPicture run_picture(const ConvergenceTable& table, const ConvergenceSeries& series,
                       std::size_t columns) {
    RunPicture picture;
    if (series.rows.empty())
        return picture;
    const std::vector<SeriesPart> parts = series_parts(table, series, Column::step);
    // The infinite starting limits let the first point set all four. The range spans all parts
    // before any is thinned, so they share the same column boundaries.
    picture.x_min = picture.y_min = std::numeric_limits<double>::infinity();
    picture.x_max = picture.y_max = -std::numeric_limits<double>::infinity();
    for (const SeriesPart& part : parts)
        for (std::size_t i = 0; i < part.x.size(); ++i) {
            picture.x_min = std::min(picture.x_min, part.x[i]);
            picture.x_max = std::max(picture.x_max, part.x[i]);
            picture.y_min = std::min(picture.y_min, part.y[i]);
            picture.y_max = std::max(picture.y_max, part.y[i]);
        }
    for (const SeriesPart& part : parts)
        picture.parts.push_back(
            thinned(part, picture.x_min, picture.x_max, std::max<std::size_t>(columns, 1)));
    return picture;
}

void summarise_table(AnalysisSummary& summary, const ConvergenceTable& table,
                     std::string_view entity, bool still_growing) {
    const ConvergenceSeries series = select_series(table, entity);
    summary.error.clear();
    summary.rows = series.rows.size();
    summary.stiffness = stiffness_left(table, series, still_growing);
    summary.verdict = verdict_text(table, series, entity, summary.stiffness);
    summary.picture = run_picture(table, series);
    summary.levels = load_levels(table, series, still_growing);
    summary.increments = summary.iterations = 0;
    // An empty series must leave here, since initial.front() below needs at least one row.
    if (series.rows.empty()) {
        summary.state = RunState::no_data;
        summary.status = status_text(summary.state, 0, 0, 0);
        return;
    }
    const std::span<const double> force = table.numbers(Column::percent_force);
    const std::span<const std::size_t> rows = series.rows;
    // A split of 0 means that no refinement follows; otherwise split is the position in rows where
    // the refinement begins, and the rows before it are the initial increments.
    const std::span<const std::size_t> initial =
        series.split == 0 ? rows : rows.first(series.split);
    double initial_reached = force[initial.front()];
    summary.increments = 1;
    for (std::size_t i = 1; i < initial.size(); ++i) {
        // An increment is a stretch of equal force, so 25, 25, 50, 50, 75 gives 3 increments and 5
        // iterations. A force that comes back after another counts again.
        if (force[initial[i]] != force[initial[i - 1]])
            ++summary.increments;
        initial_reached = std::max(initial_reached, force[initial[i]]);
    }
    summary.iterations = initial.size();

    double low = 0, high = 0;
    if (series.split != 0) {
        summary.state = RunState::refined;
        // The refinement may move up and down, so its limits are searched over all its rows: 85,
        // 87.5, 85 gives "refined at 85-87.5 %".
        low = high = force[rows[series.split]];
        for (const std::size_t row : rows.subspan(series.split)) {
            low = std::min(low, force[row]);
            high = std::max(high, force[row]);
        }
    } else {
        summary.state =
            initial_reached >= full_load_percent ? RunState::full_load : RunState::stopped;
    }
    // Dereferencing applied relies on load_levels setting it for every series with rows. The
    // refinement limits stay 0 in the other states, where status_text ignores them.
    summary.status = status_text(summary.state, *summary.levels.applied, low, high);
}

void set_summary_error(AnalysisSummary& summary, std::string error) {
    summary.state = RunState::error;
    // The status has to be copied before the next line moves the text away.
    summary.status = error;
    summary.error = std::move(error);
    summary.warning.clear();
    summary.rows = 0;
    summary.levels = {};
    summary.stiffness = {};
    summary.increments = summary.iterations = 0;
    summary.verdict.clear();
    summary.picture = {};
}

std::string level_text(std::optional<double> level) {
    return level ? plain_number_text(*level) + " %" : std::string("none");
}

std::string reason_first(const AnalysisSummary& summary) {
    if (summary.state != RunState::error)
        return summary.status;
    const ProjectAnalysis& a = summary.analysis;
    for (const std::string* path : {&a.grf_path, &a.an_path, &a.log_path, &a.folder}) {
        // An empty path is skipped because it would match a status that merely starts with ": ".
        if (path->empty() || !summary.status.starts_with(*path + ": "))
            continue;
        return summary.status.substr(path->size() + 2) + " (" + *path + ")";
    }
    return summary.status;
}

AnalysisSummary locate_summary(std::string_view base, std::string_view project_order,
                               std::string_view an_name, char separator) {
    AnalysisSummary summary;
    summary.analysis = locate_project_analysis(base, project_order, an_name, separator);
    // A located analysis counts as no_data until its table is read, replacing the default state,
    // which is error.
    if (summary.analysis.error.empty())
        summary.state = RunState::no_data;
    else
        set_summary_error(summary, summary.analysis.error);
    return summary;
}

void summarise_reading(AnalysisSummary& summary, const FollowReader& reader,
                       std::string_view entity, bool still_growing) {
    summary.grf_size = reader.written_bytes();
    if (reader.stamp().exists)
        summary.written_ms = reader.stamp().modified_ms();
    summarise_table(summary, reader.table(), entity, still_growing);
    summary.warning = reader.warning();
}

void read_summary(AnalysisSummary& summary, std::string_view entity) {
    if (summary.analysis.grf_path.empty())
        return;
    FollowReader reader(summary.analysis.grf_path, ReadPurpose::summary);
    try {
        reader.read();
        summarise_reading(summary, reader, entity);
    } catch (const std::exception& e) {
        // The file's time is recorded even when reading fails, and is cleared if the file no
        // longer exists, so no time from an earlier read remains.
        const FileStamp stamp = file_stamp(summary.analysis.grf_path);
        set_summary_error(summary, e.what());
        summary.written_ms =
            stamp.exists ? std::optional<std::int64_t>(stamp.modified_ms()) : std::nullopt;
    }
}

} // namespace convdiag
