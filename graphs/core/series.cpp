#include "graphs/core/series.h"

#include "graphs/core/texts.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace convdiag {

namespace {

struct PartStyle {
    std::string_view name;
    Rgb colour;
    LineStyle line;
};

constexpr PartStyle only_initial{texts::part_initial_only, {0, 128, 0}, LineStyle::solid};
constexpr PartStyle initial{texts::part_initial, {0, 0, 255}, LineStyle::solid};
constexpr PartStyle refinement{texts::part_refinement, {255, 0, 0}, LineStyle::dashed};

SeriesPart make_part(const PartStyle& style, const ConvergenceTable& table,
                     std::span<const std::size_t> rows, Column x_column) {
    SeriesPart part;
    part.name = std::string(style.name);
    part.colour = style.colour;
    part.line = style.line;
    const std::span<const double> xs = table.numbers(x_column);
    const std::span<const double> ys = table.numbers(Column::value);
    part.x.reserve(rows.size());
    part.y.reserve(rows.size());
    for (std::size_t row : rows) {
        part.x.push_back(xs[row]);
        part.y.push_back(ys[row]);
    }
    return part;
}

} // namespace

std::string_view par_code(std::string_view entity) {
    return entity == "phi" ? "fi" : "u";
}

std::string par_values_found_text(const ConvergenceTable& table) {
    constexpr std::size_t shown = 6;
    std::vector<std::string_view> values;
    bool more = false;
    for (std::size_t row = 0; row < table.row_count() && !more; ++row) {
        const std::string_view par = table.text(Column::par, row);
        if (std::find(values.begin(), values.end(), par) != values.end())
            continue;
        if (values.size() == shown)
            more = true;
        else
            values.push_back(par);
    }
    std::string text;
    for (const std::string_view value : values) {
        text += text.empty() ? "\"" : ", \"";
        text += printable_text(value);
        text += '"';
    }
    if (more)
        text += ", ...";
    return text.empty() ? text : " (PAR values found: " + text + ")";
}

std::vector<std::size_t> select_rows(const ConvergenceTable& table, std::string_view entity) {
    const std::string_view code = par_code(entity);
    std::vector<std::size_t> rows;
    rows.reserve(table.row_count() / 2 + 1); // u and fi rows take turns in SCIA Engineer's files
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        // By hand: operator== and std::equal call memcmp for each of millions of cells of
        // one or two letters.
        const std::string_view par = table.text(Column::par, row);
        bool same = par.size() == code.size();
        for (std::size_t i = 0; same && i < par.size(); ++i)
            same = par[i] == code[i];
        if (same)
            rows.push_back(row);
    }
    return rows;
}

std::size_t split_index(const ConvergenceTable& table, std::span<const std::size_t> rows) {
    const std::span<const double> force = table.numbers(Column::percent_force);
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (force[rows[i]] < force[rows[i - 1]])
            return i;
    return 0;
}

ConvergenceSeries select_series(const ConvergenceTable& table, std::string_view entity) {
    ConvergenceSeries series;
    series.rows = select_rows(table, entity);
    series.split = split_index(table, series.rows);
    return series;
}

std::vector<SeriesPart> series_parts(const ConvergenceTable& table, const ConvergenceSeries& series,
                                     Column x_column) {
    std::vector<SeriesPart> parts;
    const std::span<const std::size_t> rows = series.rows;
    if (series.split == 0) {
        if (!rows.empty())
            parts.push_back(make_part(only_initial, table, rows, x_column));
        return parts;
    }
    parts.push_back(make_part(initial, table, rows.first(series.split), x_column));
    parts.push_back(make_part(refinement, table, rows.subspan(series.split), x_column));
    return parts;
}

std::string_view part_name(const ConvergenceSeries& series, std::size_t position) {
    if (series.split == 0)
        return only_initial.name;
    return position < series.split ? initial.name : refinement.name;
}

LegendEntry legend_entry(const SeriesPart& part) {
    return {part.name, part.colour, part.line};
}

std::vector<std::size_t> level_rows(const ConvergenceTable& table,
                                    std::span<const std::size_t> rows) {
    const std::span<const double> force = table.numbers(Column::percent_force);
    const std::span<const double> id = table.numbers(Column::id);

    // The iterations of an increment share its force: each run of equal forces is taken as
    // one, with its row of the highest ID (the first of equals), so that only the runs are
    // sorted. == rather than the order: -0.0 and 0.0 are one level.
    struct Run {
        double force;
        std::size_t position; ///< of its first row among `rows`
        std::size_t best;     ///< its row of the highest ID
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = rows[i];
        if (!runs.empty() && force[row] == runs.back().force) {
            if (id[row] > id[runs.back().best])
                runs.back().best = row;
        } else {
            runs.push_back({force[row], i, row});
        }
    }
    // Sorting by (force, position) keeps file order inside each level without the cost of
    // a stable sort.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        return a.force < b.force || (!(b.force < a.force) && a.position < b.position);
    });

    std::vector<std::size_t> levels;
    for (std::size_t g = 0; g < runs.size();) {
        std::size_t best = runs[g].best;
        std::size_t k = g + 1;
        for (; k < runs.size() && runs[k].force == runs[g].force; ++k)
            if (id[runs[k].best] > id[best])
                best = runs[k].best;
        levels.push_back(best);
        g = k;
    }
    return levels;
}

std::string load_factor_text(double percent_force) {
    // std::to_chars is correctly rounded from the exact binary value and ignores the
    // locale; 330 characters hold any finite double in fixed notation.
    char buffer[330];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent_force / 100.0,
                                      std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

} // namespace convdiag
