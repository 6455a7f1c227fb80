// The whole road of a graph request in core: GRF bytes to the description of Graph #A and
// Graph #B, for both entities.
//
// Properties, besides no crash, no hang, no leak and no undefined behaviour:
// - the parts hold exactly the rows of the entity, in file order, the first part up to the
//   first decrease of PERCENT_FORCE and the second from there, styled and named as the
//   graphs require; an empty part is never drawn; the legend lists the drawn parts and
//   then the note;
// - every label refers to a drawn point; Graph #A has one label per force level, with the
//   ITER of its latest row, Graph #B one per point, NODE above the load factor;
// - the figure read from a file is the figure described from the same bytes, and a table
//   read with every column describes the same figures as one read with only the columns
//   the graph uses, an unfinished last line included: every reading judges it by all the
//   columns the header names.

#include "base/core/error.h"
#include "graphs/core/force_step_figures.h"
#include "graphs/core/graph_reading.h"
#include "graphs/core/series.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/temp_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace convdiag;
using namespace convdiag::fuzz;

namespace {

constexpr ColumnSet every_column{Column::par, Column::percent_force, Column::value, Column::iter,
                                 Column::id,  Column::step,          Column::node};
constexpr std::string_view project = "1";
constexpr std::string_view scia_name = "BEM 012";

enum class Graph { force, step };

std::optional<ConvergenceTable> read(std::string_view bytes, ColumnSet columns) {
    try {
        return parse_convergence_table(std::string(bytes), "fuzz.grf", columns);
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool same_figure(const FigureDescription& a, const FigureDescription& b) {
    if (a.width_in != b.width_in || a.height_in != b.height_in || a.x_label != b.x_label ||
        a.y_label != b.y_label || a.title != b.title || a.parts.size() != b.parts.size() ||
        a.labels.size() != b.labels.size() || a.legend.size() != b.legend.size())
        return false;
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        const SeriesPart& p = a.parts[i];
        const SeriesPart& q = b.parts[i];
        if (p.name != q.name || !(p.colour == q.colour) || p.line != q.line || p.x != q.x ||
            p.y != q.y)
            return false;
    }
    for (std::size_t i = 0; i < a.labels.size(); ++i) {
        const PointLabel& p = a.labels[i];
        const PointLabel& q = b.labels[i];
        if (p.x != q.x || p.y != q.y || p.text != q.text || p.dx_pt != q.dx_pt ||
            p.dy_pt != q.dy_pt || p.align != q.align || p.font_pt != q.font_pt ||
            p.arrow != q.arrow)
            return false;
    }
    for (std::size_t i = 0; i < a.legend.size(); ++i)
        if (a.legend[i].text != b.legend[i].text || a.legend[i].colour != b.legend[i].colour ||
            a.legend[i].line != b.legend[i].line)
            return false;
    return true;
}

FigureDescription describe(Graph graph, const ConvergenceTable& table, std::string_view entity) {
    return graph == Graph::force ? describe_force_figure(table, entity, project, scia_name)
                                 : describe_step_figure(table, entity, project, scia_name);
}

/// Returns PERCENT_FORCE / 100 with one decimal, from an independent formatter: glibc's
/// printf rounds the exact binary value to nearest, ties to even.
std::string load_factor(double percent_force) {
    const double factor = percent_force / 100.0;
    const int n = std::snprintf(nullptr, 0, "%.1f", factor);
    std::string text(static_cast<std::size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.1f", factor);
    return text;
}

void check_figure(Graph graph, const ConvergenceTable& t, std::string_view entity,
                  const FigureDescription& f, std::string_view bytes) {
    const std::string code = entity == "phi" ? "fi" : "u";
    const Column x_column = graph == Graph::force ? Column::percent_force : Column::step;

    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < t.row_count(); ++r)
        if (t.text(Column::par, r) == code)
            rows.push_back(r);
    std::size_t split = 0;
    for (std::size_t i = 1; i < rows.size() && split == 0; ++i)
        if (t.number(Column::percent_force, rows[i]) < t.number(Column::percent_force, rows[i - 1]))
            split = i;

    // The parts: all kept rows, in file order, cut at the split.
    const std::size_t expected_parts = rows.empty() ? 0 : split == 0 ? 1 : 2;
    check(f.parts.size() == expected_parts,
          "one part without a split, two with one, none without rows", printable(bytes));
    std::vector<double> xs, ys;
    for (const SeriesPart& p : f.parts) {
        check(!p.x.empty() && p.x.size() == p.y.size(), "a drawn part has points");
        xs.insert(xs.end(), p.x.begin(), p.x.end());
        ys.insert(ys.end(), p.y.begin(), p.y.end());
    }
    check(xs.size() == rows.size(), "the parts hold every kept row", printable(bytes));
    for (std::size_t i = 0; i < rows.size(); ++i)
        check(xs[i] == t.number(x_column, rows[i]) && ys[i] == t.number(Column::value, rows[i]),
              "the parts hold the kept rows in file order", printable(bytes));
    if (expected_parts == 1) {
        check(f.parts[0].name == "Initial increments only" && f.parts[0].colour == Rgb{0, 128, 0} &&
                  f.parts[0].line == LineStyle::solid,
              "a single part is green, solid, \"Initial increments only\"");
    } else if (expected_parts == 2) {
        check(f.parts[0].x.size() == split, "the first part ends at the split", printable(bytes));
        check(f.parts[0].name == "Initial increments" && f.parts[0].colour == Rgb{0, 0, 255} &&
                  f.parts[0].line == LineStyle::solid,
              "the first of two parts is blue, solid, \"Initial increments\"");
        check(f.parts[1].name == "Refinement of the last increment" &&
                  f.parts[1].colour == Rgb{255, 0, 0} && f.parts[1].line == LineStyle::dashed,
              "the second part is red, dashed, \"Refinement of the last increment\"");
    }

    // The legend: the parts, then the note.
    check(f.legend.size() == f.parts.size() + 1, "the legend lists the parts and the note");
    for (std::size_t i = 0; i < f.parts.size(); ++i)
        check(f.legend[i].text == f.parts[i].name && f.legend[i].colour == f.parts[i].colour &&
                  f.legend[i].line == f.parts[i].line,
              "a legend entry per part, in drawing order");
    check(!f.legend.back().colour.has_value() &&
              f.legend.back().text == (graph == Graph::force
                                           ? "'Black numbers' = iterations within increment"
                                           : "'Black numbers' = Node (top) & Load factor (bottom)"),
          "the note ends the legend");

    // Every label refers to a drawn point.
    for (const PointLabel& label : f.labels) {
        bool drawn = false;
        for (std::size_t i = 0; i < xs.size() && !drawn; ++i)
            drawn = xs[i] == label.x && ys[i] == label.y;
        check(drawn, "every label refers to a drawn point", printable(bytes));
    }

    if (graph == Graph::force) {
        // One label per force level, ascending, at the level's latest row.
        std::vector<double> levels;
        for (std::size_t r : rows)
            if (std::find(levels.begin(), levels.end(), t.number(Column::percent_force, r)) ==
                levels.end())
                levels.push_back(t.number(Column::percent_force, r));
        std::sort(levels.begin(), levels.end());
        check(f.labels.size() == levels.size(), "one label per force level", printable(bytes));
        for (std::size_t i = 0; i < levels.size(); ++i) {
            std::optional<std::size_t> latest;
            for (std::size_t r : rows)
                if (t.number(Column::percent_force, r) == levels[i] &&
                    (!latest || t.number(Column::id, r) > t.number(Column::id, *latest)))
                    latest = r;
            const PointLabel& label = f.labels[i];
            check(label.x == levels[i] && label.y == t.number(Column::value, *latest) &&
                      label.text == t.text(Column::iter, *latest),
                  "a level's label is the ITER of its latest row, at that row", printable(bytes));
            check(label.dx_pt == 5 && label.dy_pt == 5 && label.align == HAlign::left &&
                      label.font_pt == 10 && label.arrow,
                  "force labels: 5 pt right and up, left-aligned, 10 pt, with an arrow");
        }
    } else {
        check(f.labels.size() == rows.size(), "one step label per point", printable(bytes));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const PointLabel& label = f.labels[i];
            const std::string text = std::string(t.text(Column::node, rows[i])) + "\n" +
                                     load_factor(t.number(Column::percent_force, rows[i]));
            check(label.x == xs[i] && label.y == ys[i] && label.text == text,
                  "a step label is NODE above the load factor, at its point",
                  printable(label.text) + " / " + printable(text));
            check(label.dx_pt == 5 && label.dy_pt == 5 && label.align == HAlign::center &&
                      label.font_pt == 9 && !label.arrow,
                  "step labels: 5 pt right and up, centred, 9 pt, no arrow");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = in_memory_file(bytes);
    const std::optional<ConvergenceTable> all = read(bytes, every_column);

    for (Graph graph : {Graph::force, Graph::step}) {
        const ColumnSet columns = graph == Graph::force ? force_graph_columns : step_graph_columns;
        const std::optional<ConvergenceTable> table = read(bytes, columns);
        check(!all || table, "a table that reads with every column reads with the graph's columns");
        for (std::string_view entity : {"u", "phi"}) {
            std::optional<FigureDescription> from_file;
            try {
                const GraphRequest request{
                    path, graph == Graph::force ? GraphKind::force : GraphKind::step,
                    std::string(entity), std::string(project), std::string(scia_name)};
                from_file = read_graph_figure(request);
            } catch (const Error&) {
            }
            check(from_file.has_value() == table.has_value(),
                  "the file-level request fails exactly when reading fails");
            if (!table)
                continue;
            const FigureDescription figure = describe(graph, *table, entity);
            check_figure(graph, *table, entity, figure, bytes);
            check(same_figure(figure, *from_file),
                  "the file-level request describes the same figure");
            // A line SCIA Engineer is still writing is a row for every reading or for none.
            if (all)
                check(all->row_count() == table->row_count() &&
                          same_figure(figure, describe(graph, *all, entity)),
                      "reading more columns changes no figure", printable(bytes));
        }
    }
    return 0;
}
