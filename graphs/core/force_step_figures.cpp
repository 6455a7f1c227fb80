/*
 * Turns a convergence table and one entity's series into a FigureDescription, with values against
 * either force or step, and draws nothing itself. The overloads without a series check the
 * columns, select the series and pass it to the overloads that take one; those check again because
 * describe_graph enters there directly. Both graphs then go through frame(), which rejects
 * undrawable values and fills in the size, parts, legend, axis labels and title. After that each
 * graph adds its own point labels and a closing legend note. No state is kept between calls.
 */
#include "graphs/core/force_step_figures.h"

#include "base/core/error.h"
#include "graphs/core/plot_scale.h"
#include "graphs/core/series.h"
#include "graphs/core/texts.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace convdiag {

namespace {

/// A table read for the other graph lacks columns; indexing them would read out of bounds.
void check_columns(const ConvergenceTable& table, ColumnSet needed) {
    // Walks over all columns but objects only to needed ones, so a table read with more columns
    // than the graph uses passes. The first missing column ends the check.
    for (std::size_t c = 0; c < column_count; ++c) {
        const auto column = static_cast<Column>(c);
        if (needed.contains(column) && !table.has(column))
            throw Error("the convergence table was read without its column \"" +
                        std::string(column_name(column)) + "\"");
    }
}

/// Throws Error naming the first cell of `column` among the series' rows that no figure
/// can show (see largest_drawn_value).
void check_drawable(const ConvergenceTable& table, const ConvergenceSeries& series, Column column) {
    for (std::size_t row : series.rows) {
        // The bound itself can still be drawn: the comparison below is strict, so a value of
        // exactly plus or minus largest_drawn_value passes.
        const double value = table.number(column, row);
        // Values that are not finite are left out of the drawing, as padded_limits does.
        if (std::isfinite(value) && std::abs(value) > largest_drawn_value) {
            char text[64];
            std::snprintf(text, sizeof text, "%.6g", value);
            char bound[32];
            std::snprintf(bound, sizeof bound, "%g", largest_drawn_value);
            // Rows count from 0 in the table but from 1 in the message, so row 0 is reported as
            // data row 1.
            throw Error(std::string(column_name(column)) + " " + text + " in data row " +
                        std::to_string(row + 1) + " is too large to draw: a graph shows " +
                        "values between -" + bound + " and " + bound);
        }
    }
}

/// Fills in what both graphs share: the parts, their legend entries, the y-axis label and
/// the title. Each graph then adds its labels and legend note.
FigureDescription frame(const ConvergenceTable& table, const ConvergenceSeries& series,
                        Column x_column, std::string_view entity, std::string_view project_order,
                        std::string_view scia_name, std::string_view x_label,
                        std::string_view title_ending) {
    // Both coordinates are checked before the parts are built, so a bad value throws before there
    // is any figure. The x column goes first and is the one named when both hold such a value.
    check_drawable(table, series, x_column);
    check_drawable(table, series, Column::value);
    FigureDescription figure;
    figure.width_in = 10;
    figure.height_in = 6;
    figure.parts = series_parts(table, series, x_column);
    // One entry per part, in the order of the parts. The callers append their note afterwards,
    // which puts it last in the legend.
    for (const SeriesPart& part : figure.parts)
        figure.legend.push_back(legend_entry(part));
    figure.x_label = std::string(x_label);
    figure.y_label = std::string(y_axis_label(entity));
    figure.title = graph_title(project_order, scia_name, entity, title_ending);
    return figure;
}

LegendEntry note(std::string_view text) {
    return {std::string(text), std::nullopt, LineStyle::solid};
}

} // namespace

std::string_view force_x_axis_label() {
    return texts::force_x_label;
}

std::string_view force_title_ending() {
    return texts::force_title_ending;
}

std::string_view y_axis_label(std::string_view entity) {
    // The match is exact and case-sensitive: any entity other than "phi", even an empty one, gets
    // the displacement label.
    return entity == "phi" ? texts::rotation_y_label : texts::displacement_y_label;
}

std::string graph_title(std::string_view project_order, std::string_view scia_name,
                        std::string_view entity, std::string_view ending) {
    std::string title(texts::graph_title_start);
    title += project_order;
    title += texts::graph_title_before_name;
    title += scia_name;
    title += texts::graph_title_before_entity;
    title += entity;
    // The ending joins the entity without a space, so "phi" with "-values vs applied force" gives
    // "phi-values vs applied force".
    title += ending;
    return title;
}

FigureDescription describe_force_figure(const ConvergenceTable& table, std::string_view entity,
                                        std::string_view project_order,
                                        std::string_view scia_name) {
    // The check in the other overload would come too late here, because select_series already runs
    // on the table while that call's arguments are evaluated.
    check_columns(table, force_graph_columns);
    return describe_force_figure(table, select_series(table, entity), entity, project_order,
                                 scia_name);
}

FigureDescription describe_force_figure(const ConvergenceTable& table,
                                        const ConvergenceSeries& series, std::string_view entity,
                                        std::string_view project_order,
                                        std::string_view scia_name) {
    check_columns(table, force_graph_columns);
    // Only these rows get a label, while frame() builds the parts from the whole series.
    const std::vector<std::size_t> levels = level_rows(table, series.rows);

    FigureDescription figure = frame(table, series, Column::percent_force, entity, project_order,
                                     scia_name, texts::force_x_label, texts::force_title_ending);
    figure.legend.push_back(note(texts::force_note));
    figure.labels.reserve(levels.size());
    for (std::size_t row : levels) {
        PointLabel label;
        label.x = table.number(Column::percent_force, row);
        label.y = table.number(Column::value, row);
        label.text = std::string(table.text(Column::iter, row));
        // Offsets are in points, right and up from the data point; with left alignment the text
        // starts at that place.
        label.dx_pt = 5;
        label.dy_pt = 5;
        label.align = HAlign::left;
        label.font_pt = 10;
        label.arrow = true;
        figure.labels.push_back(std::move(label));
    }
    return figure;
}

FigureDescription describe_step_figure(const ConvergenceTable& table, std::string_view entity,
                                       std::string_view project_order, std::string_view scia_name) {
    check_columns(table, step_graph_columns);
    return describe_step_figure(table, select_series(table, entity), entity, project_order,
                                scia_name);
}

FigureDescription describe_step_figure(const ConvergenceTable& table,
                                       const ConvergenceSeries& series, std::string_view entity,
                                       std::string_view project_order, std::string_view scia_name) {
    check_columns(table, step_graph_columns);
    // The split is found on PERCENT_FORCE, never on STEP (select_series), so both graphs
    // of one file divide their points at the same row.

    FigureDescription figure = frame(table, series, Column::step, entity, project_order, scia_name,
                                     texts::step_x_label, texts::step_title_ending);
    figure.labels.reserve(series.rows.size());
    for (std::size_t row : series.rows) {
        PointLabel label;
        label.x = table.number(Column::step, row);
        label.y = table.number(Column::value, row);
        label.text = std::string(table.text(Column::node, row));
        // The line break makes a two-line label, which label_anchors stacks upwards. The load
        // factor's baseline stands 5 pt above the point and the node's one pitch higher, 1.2 * 9 =
        // 10.8 pt, so at 15.8 pt.
        label.text += '\n';
        label.text += load_factor_text(table.number(Column::percent_force, row));
        label.dx_pt = 5;
        label.dy_pt = 5;
        label.align = HAlign::center;
        label.font_pt = 9;
        label.arrow = false;
        figure.labels.push_back(std::move(label));
    }
    figure.legend.push_back(note(texts::step_note));
    return figure;
}

} // namespace convdiag
