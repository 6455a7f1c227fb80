#pragma once

#include "graphs/core/convergence_table.h"
#include "graphs/core/figure.h"
#include "graphs/core/follow_reader.h"
#include "graphs/core/point_index.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

// A comparison overlays the Graph #A curves of several analyses in one figure, so that the
// engineer sees which of them reaches the lowest load and how their paths differ. Each
// analysis is read down the one reading road (FollowReader, ReadPurpose::comparison) and
// described as Graph #A would be; the comparison then recolours the curves, one colour per
// analysis, and marks where each last converged and where it ends.

/// A point of a figure in data units.
struct DataPoint {
    double x = 0, y = 0;
    friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

/// How one analysis of a comparison is drawn: its colour and the line of its initial
/// increments. The refinement of the last increment is always dashed, as in Graph #A.
struct ComparisonStyle {
    Rgb colour;
    LineStyle initial = LineStyle::solid;
};

/// The colours of a comparison, in the order given to its analyses: the Okabe-Ito palette,
/// which readers with any common colour-vision deficiency can tell apart, yellow last since
/// it shows least on white.
inline constexpr Rgb comparison_palette[] = {
    {0, 114, 178},   // blue
    {213, 94, 0},    // vermillion
    {0, 158, 115},   // bluish green
    {204, 121, 167}, // reddish purple
    {230, 159, 0},   // orange
    {86, 180, 233},  // sky blue
    {0, 0, 0},       // black
    {240, 228, 66},  // yellow
};

/// Returns the style of the analysis at `index`: the palette's colours in turn; once they are
/// used up they come round again with the initial increments dotted, then dash-dot, so that
/// no two of the first 24 analyses look alike.
ComparisonStyle comparison_style(std::size_t index);

/// One analysis of a comparison, described from the rows read so far.
struct ComparisonCurve {
    std::string name;        ///< what its legend row says first: the analysis's name
    std::string type;        ///< its type as the analysis-type drop-down shows it; may be empty
    FigureDescription graph; ///< its own Graph #A; the comparison takes its parts
    std::optional<DataPoint> converged; ///< the point of its highest converged level
    std::optional<DataPoint> end;       ///< its last point in file order
    std::size_t rows = 0;               ///< the kept rows of the entity
    /// The rows behind its points, named by `name`, for the window's data cursor.
    std::shared_ptr<const PointRows> points;
    /// Without rows: what the file holds instead (par_values_found_text), or empty.
    std::string par_values;
};

/// Describes one analysis's curve from its table, read with (at least) force_graph_columns:
/// Graph #A's parts and labels, the point of the highest level load_levels proves converged
/// (the latest row of that level, as Graph #A labels it) and the last point. Throws Error as
/// describe_force_figure does.
ComparisonCurve comparison_curve(const ConvergenceTable& table, std::string_view entity,
                                 bool still_growing, std::string name, std::string type);

/// Returns the legend text of each curve: its name, then its type in parentheses when the
/// curves' types differ.
std::vector<std::string> comparison_legend_names(std::span<const ComparisonCurve> curves);

/// Returns the title: "Comparison, project <order>, graph of <entity>-values vs applied
/// force", the entity part as Graph #A's title has it.
std::string comparison_title(std::string_view project_order, std::string_view entity);

/// The most analyses a comparison's legend names one by one. Beyond it the legend names
/// comparison_legend_shown of them (those that converged lowest first, then the others in
/// order) and ends with "and N more", so that it does not cover the curves it explains.
inline constexpr std::size_t comparison_legend_limit = 11;
inline constexpr std::size_t comparison_legend_shown = 8;

/// Describes the comparison: each curve's parts in its style (comparison_style of its
/// position), without point markers; over them an open circle at each highest converged
/// level and an open square at each end, in the curve's colour; a legend row per analysis
/// (see comparison_legend_limit), then, in black, the dashed line of a refinement of the
/// last increment where one is drawn and one row per kind of marker drawn; no point
/// labels.
FigureDescription describe_comparison(std::span<const ComparisonCurve> curves,
                                      std::string_view entity, std::string_view project_order);

/// Returns the comparison's points as figure_csv writes one figure's, with the analysis's
/// legend text in a first column: "analysis;part;x;y;label".
std::string comparison_csv(std::span<const ComparisonCurve> curves);

/// Returns one sentence on which analysis governs: the lowest and highest of the converged
/// levels and whose they are (every analysis of a tie), and the analyses with none proven.
/// The analyses are named without their types, unless two share a name ("BEM 1
/// [Nonlinear analysis]"). Empty without curves.
std::string comparison_verdict(std::span<const ComparisonCurve> curves);

/// One file of a comparison: where it is and what its legend row calls it.
struct ComparedFile {
    std::string path;  ///< UTF-8; empty when the analysis's file could not be found
    std::string name;  ///< the analysis's name
    std::string type;  ///< its type's display text; may be empty
    std::string error; ///< why the file could not be found; empty when it was
};

/// A file of a comparison that shows no new curve, and why.
struct ComparisonFailure {
    std::string file; ///< its path, or its analysis's name when no file was found
    std::string why;
    bool curve_kept = false; ///< the curve of an earlier read is still drawn
    /// Returns "<file>: <why>", or `why` alone when it names the file first already (as
    /// the reader's errors do).
    std::string text() const { return why.starts_with(file) ? why : file + ": " + why; }
};

/// What a comparison window or export was asked to draw.
struct ComparisonRequest {
    std::vector<ComparedFile> files; ///< in legend order
    std::string entity = "u";
    std::string project_order;
};

/// The reading of every file of a comparison, each through a FollowReader of its own: the
/// first read takes each whole file, later ones what the analyses appended. A file that
/// fails to read keeps the curve of its last good read, and says why (failures()).
class ComparisonReading {
  public:
    explicit ComparisonReading(ComparisonRequest request);
    ~ComparisonReading();

    /// Reads what each file gained since the last read, at `now_ms` (the monotonic clock's
    /// ms, Clock::steady_ms); a file that grew within growing_window_ms (still_growing) has
    /// its last level unproven (see load_levels). Returns whether any curve changed. Never throws
    /// for a file: its failure is kept.
    bool read(std::int64_t now_ms);

    /// The curves of the files read so far, in the request's order; a file never read has
    /// none and is left out.
    std::vector<ComparisonCurve> curves() const;

    /// Returns the curves as curves() does, moved out of the reading: the next read()
    /// describes every file anew.
    std::vector<ComparisonCurve> take_curves();

    /// Describes the comparison of the curves read so far.
    FigureDescription describe() const;

    /// The comparison_verdict of the curves read so far.
    std::string verdict() const;

    /// The rows behind the points of the curves read so far, in drawing order.
    std::shared_ptr<const PointIndex> point_index() const;

    /// How many files have a curve.
    std::size_t curve_count() const;

    /// Returns each file whose last read failed or that has no rows of the entity, in the
    /// request's order.
    std::vector<ComparisonFailure> failures() const;

    /// The rows drawn, all curves together.
    std::size_t rows_drawn() const;

    const ComparisonRequest& request() const { return request_; }

  private:
    struct File;
    std::vector<const ComparisonCurve*> curves_read() const;
    ComparisonRequest request_;
    std::vector<std::unique_ptr<File>> files_;
};

/// Reads every file of the request once and returns the comparison's curves; throws Error
/// naming the first file that is missing, cannot be read or has no rows of the entity, so
/// that nothing is drawn from a comparison with a hole in it.
std::vector<ComparisonCurve> read_comparison(const ComparisonRequest& request);

} // namespace convdiag
