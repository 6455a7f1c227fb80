#include "graphs/core/figure_csv.h"

#include "graphs/core/verdict.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace convdiag {
void append_csv_field(std::string& out, std::string_view text) {
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

namespace {

/// The point labels in the order of their points, so that each drawn point finds the
/// label that refers to it by a binary search.
struct LabelIndex {
    struct Entry {
        double x, y;
        std::size_t label;
        bool used = false;
    };
    std::vector<Entry> entries;

    explicit LabelIndex(const std::vector<PointLabel>& labels) {
        entries.reserve(labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i)
            entries.push_back({labels[i].x, labels[i].y, i});
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
    }

    /// Returns the first label at exactly (x, y) not yet given to a point, or nothing. A
    /// label refers to the very values of its row, so equality is exact; two points at the
    /// same place share the labels there in order.
    const Entry* take(double x, double y) {
        auto it = std::lower_bound(entries.begin(), entries.end(), std::pair{x, y},
                                   [](const Entry& e, const std::pair<double, double>& p) {
                                       return e.x < p.first || (e.x == p.first && e.y < p.second);
                                   });
        for (; it != entries.end() && it->x == x && it->y == y; ++it)
            if (!it->used) {
                it->used = true;
                return &*it;
            }
        return nullptr;
    }
};

} // namespace

std::string figure_csv(const FigureDescription& figure) {
    std::string out = "part;x;y;label\r\n";
    append_figure_csv_rows(out, figure);
    return out;
}

void append_figure_csv_rows(std::string& out, const FigureDescription& figure,
                            const std::string* first_field) {
    LabelIndex labels(figure.labels);
    for (const SeriesPart& part : figure.parts) {
        const std::size_t points = std::min(part.x.size(), part.y.size());
        for (std::size_t i = 0; i < points; ++i) {
            if (first_field) {
                append_csv_field(out, *first_field);
                out += ';';
            }
            append_csv_field(out, part.name);
            out += ';';
            out += plain_number_text(part.x[i]);
            out += ';';
            out += plain_number_text(part.y[i]);
            out += ';';
            if (const LabelIndex::Entry* label = labels.take(part.x[i], part.y[i]))
                append_csv_field(out, figure.labels[label->label].text);
            out += "\r\n";
        }
    }
}

} // namespace convdiag
