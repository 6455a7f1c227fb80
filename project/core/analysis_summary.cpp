#include "project/core/analysis_summary.h"

#include "base/core/error.h"
#include "graphs/core/verdict.h"
#include "results/core/an_file.h"
#include "results/core/analysis_files.h"
#include "results/core/folder_listing.h"
#include "results/core/project_analyses.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <limits>
#include <span>
#include <system_error>
#include <utility>

namespace convdiag {
namespace {

constexpr double full_load_percent = 100;

std::string percent(double value) {
    return plain_number_text(value);
}

/// Thins one part to the lowest and highest point of each stretch of the step range,
/// in file order, and its first and last point, so the picture keeps every spike a full
/// drawing would show and ends where the run ends.
SeriesPart thinned(const SeriesPart& part, double x_min, double x_max, std::size_t columns) {
    if (part.x.size() <= 2 * columns || x_max <= x_min)
        return part;
    SeriesPart out;
    out.name = part.name;
    out.colour = part.colour;
    out.line = part.line;
    const double width = (x_max - x_min) / static_cast<double>(columns);
    auto column_of = [&](double x) {
        const auto c = static_cast<std::size_t>(std::max(0.0, (x - x_min) / width));
        return std::min(c, columns - 1);
    };
    std::size_t begin = 0;
    while (begin < part.x.size()) {
        const std::size_t column = column_of(part.x[begin]);
        std::size_t end = begin + 1;
        while (end < part.x.size() && column_of(part.x[end]) == column)
            ++end;
        std::size_t low = begin, high = begin;
        for (std::size_t i = begin; i < end; ++i) {
            if (part.y[i] < part.y[low])
                low = i;
            if (part.y[i] > part.y[high])
                high = i;
        }
        for (const std::size_t i : {std::min(low, high), std::max(low, high)}) {
            out.x.push_back(part.x[i]);
            out.y.push_back(part.y[i]);
            if (low == high)
                break;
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
                     std::string_view entity) {
    const ConvergenceSeries series = select_series(table, entity);
    summary.error.clear();
    summary.rows = series.rows.size();
    summary.verdict = verdict_text(table, series, entity);
    summary.picture = run_picture(table, series);
    summary.load_reached.reset();
    summary.increments = summary.iterations = 0;
    if (series.rows.empty()) {
        summary.state = RunState::no_data;
        summary.status = status_text(summary.state, 0, 0, 0);
        return;
    }
    const std::span<const double> force = table.numbers(Column::percent_force);
    const std::span<const std::size_t> rows = series.rows;
    const std::span<const std::size_t> initial =
        series.split == 0 ? rows : rows.first(series.split);
    double reached = force[rows.front()];
    for (const std::size_t row : rows)
        reached = std::max(reached, force[row]);
    summary.load_reached = reached;
    double initial_reached = force[initial.front()];
    summary.increments = 1;
    for (std::size_t i = 1; i < initial.size(); ++i) {
        if (force[initial[i]] != force[initial[i - 1]])
            ++summary.increments;
        initial_reached = std::max(initial_reached, force[initial[i]]);
    }
    summary.iterations = initial.size();

    double low = 0, high = 0;
    if (series.split != 0) {
        summary.state = RunState::refined;
        low = high = force[rows[series.split]];
        for (const std::size_t row : rows.subspan(series.split)) {
            low = std::min(low, force[row]);
            high = std::max(high, force[row]);
        }
    } else {
        summary.state =
            initial_reached >= full_load_percent ? RunState::full_load : RunState::stopped;
    }
    summary.status = status_text(summary.state, reached, low, high);
}

void set_summary_error(AnalysisSummary& summary, std::string error) {
    summary.state = RunState::error;
    summary.status = error;
    summary.error = std::move(error);
    summary.rows = 0;
    summary.load_reached.reset();
    summary.increments = summary.iterations = 0;
    summary.verdict.clear();
    summary.picture = {};
}

AnalysisSummary locate_summary(std::string_view base, std::string_view project_order,
                               std::string_view an_name, char separator) {
    const ProjectAnalysis found = locate_project_analysis(base, project_order, an_name, separator);
    AnalysisSummary summary;
    summary.type = found.type;
    summary.an_path = found.an_path;
    summary.id = found.id;
    summary.name = found.name;
    summary.folder_name = found.folder_name;
    summary.folder = found.folder;
    summary.grf_path = found.grf_path;
    summary.log_path = found.log_path;
    if (found.error.empty())
        summary.state = RunState::no_data;
    else
        set_summary_error(summary, found.error);
    return summary;
}

void read_summary(AnalysisSummary& summary, std::string_view entity) {
    if (summary.grf_path.empty())
        return;
    const FileStamp stamp = file_stamp(summary.grf_path);
    summary.written_ms =
        stamp.exists ? std::optional<std::int64_t>(stamp.modified_ms) : std::nullopt;
    try {
        const ConvergenceTable table = read_convergence_table(summary.grf_path, summary_columns);
        summary.grf_size = table.bytes().size();
        summarise_table(summary, table, entity);
    } catch (const std::exception& e) {
        set_summary_error(summary, e.what());
    }
}

std::vector<AnalysisSummary> summarise_project(std::string_view base,
                                               std::string_view project_order,
                                               std::string_view entity, char separator) {
    std::vector<AnalysisSummary> summaries;
    for (const std::string& name :
         project_an_names(info_folder(base, project_order, separator), all_analysis_types)) {
        AnalysisSummary& summary =
            summaries.emplace_back(locate_summary(base, project_order, name, separator));
        read_summary(summary, entity);
    }
    return summaries;
}

FileStamp file_stamp(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = to_fs_path(path);
    const fs::file_status status = fs::status(p, ec);
    if (ec || !fs::exists(status))
        return {};
    FileStamp stamp;
    stamp.exists = true;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(p, ec);
        stamp.size = ec ? 0 : size;
    }
    const fs::file_time_type time = fs::last_write_time(p, ec);
    if (!ec)
        stamp.modified_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::file_clock::to_sys(time).time_since_epoch())
                                .count();
    return stamp;
}

} // namespace convdiag
