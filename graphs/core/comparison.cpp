/*
 * Reduces the convergence tables of several analyses to curves and builds from them one overlaid
 * figure, a CSV text and a verdict sentence. comparison_curve does the reduction for one table;
 * the free functions then work on lists of pointers to curves, so that a caller's span and the
 * live ComparisonReading share the same code. ComparisonReading holds the state of each requested
 * file between reads: its read() has to run before the other members have curves to work on, and
 * may run again as files grow. read_comparison is the one-pass form, which throws when a file
 * fails.
 */
#include "graphs/core/comparison.h"

#include "base/core/error.h"
#include "graphs/core/figure_csv.h"
#include "graphs/core/figure_name.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/series.h"
#include "graphs/core/texts.h"
#include "graphs/core/verdict.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace convdiag {
namespace {

// The markers are explained in black: each curve draws them in its own colour.
constexpr Rgb marker_legend_colour{0, 0, 0};

std::string percent(double value) {
    return plain_number_text(value) + " %";
}

/// The legend names of curves given by pointer (see comparison_legend_names).
std::vector<std::string> legend_names(const std::vector<const ComparisonCurve*>& curves) {
    // Comparing with the first type is enough: if two types differ at all, at least one differs
    // from the first. For no curves the loop body never runs, so front() is not called on an empty
    // list.
    bool types_differ = false;
    for (const ComparisonCurve* curve : curves)
        types_differ = types_differ || curve->type != curves.front()->type;
    std::vector<std::string> names;
    names.reserve(curves.size());
    for (const ComparisonCurve* curve : curves) {
        std::string name = curve->name;
        if (types_differ && !curve->type.empty())
            name += " (" + curve->type + ")";
        names.push_back(std::move(name));
    }
    return names;
}

// The pointers refer to the caller's curves and hold nothing alive, so the result must not outlive
// the span's storage. It keeps the order, on which the colours depend.
std::vector<const ComparisonCurve*> pointers(std::span<const ComparisonCurve> curves) {
    std::vector<const ComparisonCurve*> result;
    result.reserve(curves.size());
    for (const ComparisonCurve& curve : curves)
        result.push_back(&curve);
    return result;
}

// A part of a single point with no line: the marker becomes an ordinary part of the figure and
// follows the same drawing order as the curves.
SeriesPart marker_part(std::string_view name, Rgb colour, DataPoint at, Marker marker) {
    SeriesPart part;
    part.name = std::string(name);
    part.colour = colour;
    part.line = LineStyle::none;
    part.x = {at.x};
    part.y = {at.y};
    part.marker = marker;
    return part;
}

/// Which analyses have a legend row: every one up to comparison_legend_limit; beyond it
/// comparison_legend_shown of them, those that converged lowest (the ones that govern)
/// first, then the others in order, so that the legend stays clear of the curves.
std::vector<bool> legend_rows(const std::vector<const ComparisonCurve*>& curves) {
    if (curves.size() <= comparison_legend_limit)
        return std::vector<bool>(curves.size(), true);
    // Stays empty when no analysis converged. The loop below dereferences it only after finding a
    // converged curve, which guarantees that it was set. The exact comparison there works because
    // the minimum is a copy of one of the values compared.
    std::optional<double> lowest;
    for (const ComparisonCurve* curve : curves)
        if (curve->converged)
            lowest = lowest ? std::min(*lowest, curve->converged->x) : curve->converged->x;
    std::vector<bool> shown(curves.size(), false);
    std::size_t count = 0;
    for (std::size_t i = 0; i < curves.size() && count < comparison_legend_shown; ++i)
        if (curves[i]->converged && curves[i]->converged->x == *lowest) {
            shown[i] = true;
            ++count;
        }
    // Fills the rows still free, in input order. With room for three rows and levels 80, 60, 60
    // and none, the first loop marks the second and third curves and this one adds the first. The
    // flags follow the input order, so the legend does too.
    for (std::size_t i = 0; i < curves.size() && count < comparison_legend_shown; ++i)
        if (!shown[i]) {
            shown[i] = true;
            ++count;
        }
    return shown;
}

FigureDescription describe(const std::vector<const ComparisonCurve*>& curves,
                           std::string_view entity, std::string_view project_order) {
    FigureDescription figure;
    figure.width_in = 10;
    figure.height_in = 6;
    figure.x_label = std::string(force_x_axis_label());
    figure.y_label = std::string(y_axis_label(entity));
    figure.title = comparison_title(project_order, entity);
    figure.name = comparison_figure_name(project_order, entity);
    const std::vector<std::string> names = legend_names(curves);
    const std::vector<bool> in_legend = legend_rows(curves);

    // Each curve adds its own parts and at most two markers, the converged point and the last
    // point, hence the 2.
    std::size_t parts = 0;
    for (const ComparisonCurve* curve : curves)
        parts += curve->graph.parts.size() + 2;
    figure.parts.reserve(parts);
    bool any_refinement = false;
    std::size_t left_out = 0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // The style depends on the position in this list alone. The marker loop below uses the
        // same index, which gives a marker the colour of its curve.
        const ComparisonStyle style = comparison_style(i);
        for (const SeriesPart& part : curves[i]->graph.parts) {
            SeriesPart drawn = part;
            // The part keeps Graph #A's name (the CSV's part column); the legend row is the
            // analysis's.
            drawn.colour = style.colour;
            // A dashed line means refinement in every analysis, so it is kept; any other line
            // takes the style of its analysis. This works because comparison_style never gives out
            // dashed as an initial style.
            drawn.line = part.line == LineStyle::dashed ? LineStyle::dashed : style.initial;
            any_refinement = any_refinement || part.line == LineStyle::dashed;
            // A hundred thousand markers per analysis would bury the other curves; the
            // markers that matter are drawn below.
            drawn.marker = Marker::none;
            figure.parts.push_back(std::move(drawn));
        }
        // Only the legend row depends on this flag: a curve without one is still drawn and is
        // counted in the closing "more" row. Twelve curves with eight rows shown give a count of
        // 4.
        if (in_legend[i])
            figure.legend.push_back({names[i], style.colour, style.initial, Marker::none});
        else
            ++left_out;
    }
    if (left_out > 0)
        figure.legend.push_back({std::string(texts::comparison_more_before_count) +
                                     std::to_string(left_out) +
                                     std::string(texts::comparison_more_after_count),
                                 std::nullopt, LineStyle::none, Marker::none});
    // The markers come after every curve, so that no other analysis's line hides them.
    bool any_converged = false, any_end = false;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Rgb colour = comparison_style(i).colour;
        if (curves[i]->converged) {
            figure.parts.push_back(marker_part(texts::comparison_converged_marker, colour,
                                               *curves[i]->converged, Marker::open_circle));
            any_converged = true;
        }
        if (curves[i]->end) {
            figure.parts.push_back(marker_part(texts::comparison_end_marker, colour,
                                               *curves[i]->end, Marker::open_square));
            any_end = true;
        }
    }
    // The rows that explain line and markers follow the analyses' rows, and each appears only if
    // the figure holds at least one such part.
    if (any_refinement)
        figure.legend.push_back({std::string(texts::comparison_refinement_line),
                                 marker_legend_colour, LineStyle::dashed, Marker::none});
    if (any_converged)
        figure.legend.push_back({std::string(texts::comparison_converged_marker),
                                 marker_legend_colour, LineStyle::none, Marker::open_circle});
    if (any_end)
        figure.legend.push_back({std::string(texts::comparison_end_marker), marker_legend_colour,
                                 LineStyle::none, Marker::open_square});
    return figure;
}

/// The names the verdict gives the curves: their own, without the type the legend adds in
/// parentheses (the verdict puts each level's analyses in parentheses itself); the type
/// follows in brackets only where another curve has the same name.
std::vector<std::string> verdict_names(const std::vector<const ComparisonCurve*>& curves) {
    std::vector<std::string> names;
    names.reserve(curves.size());
    for (const ComparisonCurve* curve : curves) {
        // Curves are told apart by address, so a curve does not count as its own namesake. Two
        // curves named S1 with types a and b become "S1 [a]" and "S1 [b]", while a name used once
        // stays bare.
        bool shared = false;
        for (const ComparisonCurve* other : curves)
            shared = shared || (other != curve && other->name == curve->name);
        std::string name = curve->name;
        if (shared && !curve->type.empty())
            name += " [" + curve->type + "]";
        names.push_back(std::move(name));
    }
    return names;
}

/// The verdict of curves given by pointer (see comparison_verdict).
std::string verdict(const std::vector<const ComparisonCurve*>& curves) {
    if (curves.empty())
        return {};
    const std::vector<std::string> names = verdict_names(curves);
    // Both are set by the same converged curves, so testing lowest is enough before highest is
    // read.
    std::optional<double> lowest, highest;
    std::string unproven;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i]->converged) {
            if (!unproven.empty())
                unproven += ", ";
            unproven += names[i];
            continue;
        }
        const double level = curves[i]->converged->x;
        lowest = lowest ? std::min(*lowest, level) : level;
        highest = highest ? std::max(*highest, level) : level;
    }
    // Every analysis at that level: a tie governs together.
    auto at = [&](double level) {
        // Exact equality is enough, as the level passed in is a copy of one of the compared
        // values. With A at 80 and B and C at 60, the lowest level lists "B, C" and the highest
        // lists "A".
        std::string list;
        for (std::size_t i = 0; i < curves.size(); ++i)
            if (curves[i]->converged && curves[i]->converged->x == level) {
                if (!list.empty())
                    list += ", ";
                list += names[i];
            }
        return percent(level) + " (" + list + ")";
    };
    std::string text;
    if (lowest) {
        text += texts::comparison_lowest_converged;
        text += at(*lowest);
        // When all converged analyses share one level, it is named once, as the lowest, with every
        // one of them in its list.
        if (*highest != *lowest) {
            text += texts::comparison_highest_converged;
            text += at(*highest);
        }
        text += '.';
    }
    // Analyses without a converged level do not affect the lowest and highest; they get a sentence
    // of their own, which is the whole verdict when none converged.
    if (!unproven.empty()) {
        if (!text.empty())
            text += ' ';
        text += texts::comparison_none_converged;
        text += unproven + '.';
    }
    return text;
}

} // namespace

// The colour changes with each index, the line style only after a full round of the palette. With
// a palette of 8, index 9 gives colour 9 % 8 = 1 and style 9 / 8 = 1, dotted. After three rounds
// the pairs repeat.
ComparisonStyle comparison_style(std::size_t index) {
    constexpr std::size_t colours = std::size(comparison_palette);
    constexpr LineStyle initial_lines[] = {LineStyle::solid, LineStyle::dotted,
                                           LineStyle::dash_dot};
    return {comparison_palette[index % colours],
            initial_lines[(index / colours) % std::size(initial_lines)]};
}

ComparisonCurve comparison_curve(const ConvergenceTable& table, std::string_view entity,
                                 bool still_growing, std::string name, std::string type) {
    ComparisonCurve curve;
    curve.name = std::move(name);
    curve.type = std::move(type);
    const ConvergenceSeries series = select_series(table, entity);
    curve.graph = describe_force_figure(table, series, entity, {}, {});
    curve.rows = series.rows.size();
    // Takes curve.name because the parameter was moved from above.
    curve.points =
        std::make_shared<const PointRows>(table, series, Column::percent_force, true, curve.name);
    // Without rows there is no last point, and back() on the empty list would be undefined. The
    // curve is returned with neither end nor converged point, and par_values is kept for the
    // message that failures() builds.
    if (series.rows.empty()) {
        curve.par_values = par_values_found_text(table);
        return curve;
    }
    const std::size_t last = series.rows.back();
    curve.end =
        DataPoint{table.number(Column::percent_force, last), table.number(Column::value, last)};
    // The level comes without its value, so the point is looked up among the graph's labels by
    // exact force. If no label matches, converged stays empty and the verdict lists the analysis
    // as having no converged level.
    const LoadLevels levels = load_levels(table, series, still_growing);
    if (levels.converged) {
        // Graph #A labels each level at its latest row: the point the level converged at.
        for (const PointLabel& label : curve.graph.labels)
            if (label.x == *levels.converged) {
                curve.converged = DataPoint{label.x, label.y};
                break;
            }
    }
    return curve;
}

std::vector<std::string> comparison_legend_names(std::span<const ComparisonCurve> curves) {
    return legend_names(pointers(curves));
}

std::string comparison_title(std::string_view project_order, std::string_view entity) {
    std::string title(texts::comparison_words);
    title += project_order;
    title += texts::comparison_title_before_entity;
    title += entity;
    title += force_title_ending();
    return title;
}

FigureDescription describe_comparison(std::span<const ComparisonCurve> curves,
                                      std::string_view entity, std::string_view project_order) {
    return describe(pointers(curves), entity, project_order);
}

// Rows come from each curve's own graph, not from the overlaid figure, so the circles and squares
// that describe() adds are not in the CSV. The analysis column uses the legend names, including
// the type when types differ. No curves give the header line alone.
std::string comparison_csv(std::span<const ComparisonCurve> curves) {
    std::string out = "analysis;part;x;y;label\r\n";
    const std::vector<std::string> names = comparison_legend_names(curves);
    for (std::size_t i = 0; i < curves.size(); ++i)
        append_figure_csv_rows(out, curves[i].graph, &names[i]);
    return out;
}

std::string comparison_verdict(std::span<const ComparisonCurve> curves) {
    return verdict(pointers(curves));
}

// What is kept for one requested file from one read to the next.
struct ComparisonReading::File {
    ComparedFile file;
    // Empty when the request gave no path; such a file never gets a curve, only the error that
    // came with the request.
    std::optional<FollowReader> reader;
    // The curve of the last successful read. It can be present together with a failure, when a
    // later read went wrong.
    std::optional<ComparisonCurve> curve;
    std::string failure;
    // Time at which the file was last seen to grow, on the clock of read()'s now_ms; empty until
    // then.
    std::optional<std::int64_t> grew_ms;
    // The growing state that the present curve was built with, so that read() notices when it
    // changes.
    bool described_growing = false;
};

ComparisonReading::ComparisonReading(ComparisonRequest request) : request_(std::move(request)) {
    for (const ComparedFile& file : request_.files) {
        auto entry = std::make_unique<File>();
        entry->file = file;
        if (!file.path.empty())
            entry->reader.emplace(file.path, ReadPurpose::comparison);
        files_.push_back(std::move(entry));
    }
}

// Defined here because destroying the unique_ptrs needs the complete File type.
ComparisonReading::~ComparisonReading() = default;

// Reads every file once and returns true when at least one curve was rebuilt. Errors are caught
// per file, so one failing file does not stop the others. Calls must pass times from one clock,
// since now_ms is stored and compared on later calls.
bool ComparisonReading::read(std::int64_t now_ms) {
    bool changed = false;
    for (const std::unique_ptr<File>& f : files_) {
        if (!f->reader) {
            f->failure = f->file.error;
            continue;
        }
        try {
            // Has to be taken before read(), which may change the byte count; read_grew needs the
            // count from before.
            const std::uint64_t held_before =
                f->reader->has_table() ? f->reader->written_bytes() : 0;
            const FollowRead result = f->reader->read();
            // A file that gains rows after the first read is being written: its last level
            // is not proven by the run's end until it has rested a while.
            if (f->curve && read_grew(*f->reader, result, held_before))
                f->grew_ms = now_ms;
            // Worked out on each pass, even for an unchanged file: once the file has rested long
            // enough the state flips and the curve is rebuilt, since its last level may then count
            // as converged.
            const bool growing = still_growing(f->grew_ms, now_ms);
            if (result != FollowRead::unchanged || !f->curve || growing != f->described_growing) {
                f->curve = comparison_curve(f->reader->table(), request_.entity, growing,
                                            f->file.name, f->file.type);
                f->described_growing = growing;
                changed = true;
            }
            // Reached only when reading and describing both succeeded, so an earlier error
            // disappears once the file can be read again.
            f->failure.clear();
        } catch (const std::exception& e) {
            // The curve of the last good read stays; the window says why it is not newer.
            f->failure = e.what();
        }
    }
    return changed;
}

std::vector<ComparisonCurve> ComparisonReading::curves() const {
    std::vector<ComparisonCurve> result;
    for (const std::unique_ptr<File>& f : files_)
        if (f->curve)
            result.push_back(*f->curve);
    return result;
}

// Empties the reading: afterwards describe(), verdict() and the counts find no curves until the
// next read(), which rebuilds each one because it is absent.
std::vector<ComparisonCurve> ComparisonReading::take_curves() {
    std::vector<ComparisonCurve> result;
    for (const std::unique_ptr<File>& f : files_)
        if (f->curve) {
            result.push_back(std::move(*f->curve));
            f->curve.reset();
        }
    return result;
}

// The pointers are valid until the next read() or take_curves(). Files without a curve are left
// out, so a curve's index, and with it its colour, counts only the files that have one.
std::vector<const ComparisonCurve*> ComparisonReading::curves_read() const {
    // By pointer: a hundred thousand points per analysis are copied once, into the figure.
    std::vector<const ComparisonCurve*> curves;
    for (const std::unique_ptr<File>& f : files_)
        if (f->curve)
            curves.push_back(&*f->curve);
    return curves;
}

FigureDescription ComparisonReading::describe() const {
    // The qualification is needed: inside the class, the member of the same name hides the free
    // function. The same holds for verdict below.
    return convdiag::describe(curves_read(), request_.entity, request_.project_order);
}

std::string ComparisonReading::verdict() const {
    return convdiag::verdict(curves_read());
}

// Rows are handed over as shared pointers, so those the index keeps stay alive when a later read()
// replaces the curves.
std::shared_ptr<const PointIndex> ComparisonReading::point_index() const {
    std::vector<std::shared_ptr<const PointRows>> rows;
    for (const ComparisonCurve* curve : curves_read())
        if (curve->points)
            rows.push_back(curve->points);
    return std::make_shared<const PointIndex>(std::move(rows));
}

std::size_t ComparisonReading::curve_count() const {
    return curves_read().size();
}

// A file is reported for its read error first, otherwise for having no rows of the entity. The
// last field tells whether an older curve is still held for a file that failed; it is false for a
// file without rows, which has nothing to draw.
std::vector<ComparisonFailure> ComparisonReading::failures() const {
    std::vector<ComparisonFailure> result;
    for (const std::unique_ptr<File>& f : files_) {
        const std::string& where = f->file.path.empty() ? f->file.name : f->file.path;
        if (!f->failure.empty())
            result.push_back({where, f->failure, f->curve.has_value()});
        else if (f->curve && f->curve->rows == 0)
            result.push_back(
                {where,
                 std::string(texts::comparison_no_rows_before_entity) + request_.entity +
                     std::string(texts::comparison_no_rows_after_entity) + f->curve->par_values,
                 false});
    }
    return result;
}

std::size_t ComparisonReading::rows_drawn() const {
    std::size_t rows = 0;
    for (const std::unique_ptr<File>& f : files_)
        if (f->curve)
            rows += f->curve->rows;
    return rows;
}

// All or nothing: a single failure, including a file without rows of the entity, throws an Error
// that joins the messages of all failed files with "; " in request order.
std::vector<ComparisonCurve> read_comparison(const ComparisonRequest& request) {
    ComparisonReading reading(request);
    // On this first pass no file has an earlier curve, so none can be seen to grow and the time is
    // not stored.
    reading.read(0);
    const std::vector<ComparisonFailure> failures = reading.failures();
    if (!failures.empty()) {
        std::string text = failures.front().text();
        for (std::size_t i = 1; i < failures.size(); ++i)
            text += "; " + failures[i].text();
        throw Error(text);
    }
    // Moved, not copied: a hundred thousand points per analysis.
    return reading.take_curves();
}

} // namespace convdiag
