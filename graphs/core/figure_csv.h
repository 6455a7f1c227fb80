#pragma once

#include "graphs/core/figure.h"

#include <string>
#include <string_view>

namespace convdiag {

/// Returns the drawn points of a figure as a table in the form of the GRF files: UTF-8,
/// ";" between fields, "." as the decimal point, CR LF after each line. The header is
/// "part;x;y;label"; then one row per drawn point, the parts in drawing order and each in
/// its points' order: the part's name, x and y as the shortest decimals that read back
/// as the same values, and the text of the point label drawn at that point, or nothing.
/// A field holding ";", a quote or a line break (the two-line labels of Graph #B) is put
/// in double quotes, with a quote written twice.
[[nodiscard]] std::string figure_csv(const FigureDescription& figure);

/// Appends the rows of figure_csv (without its header) to `out`, each beginning with
/// `first_field` and ";" when one is given: the rows of one analysis in a comparison.
void append_figure_csv_rows(std::string& out, const FigureDescription& figure,
                            const std::string* first_field = nullptr);

/// Appends a field of these tables to `out`, in double quotes when it holds ";", a quote
/// or a line break.
void append_csv_field(std::string& out, std::string_view text);

} // namespace convdiag
