#pragma once

#include "cli/report.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace convdiag {

/// What a report covers, and what its overview found.
struct ReportDocument {
    std::string base_path;
    std::string project_order;
    std::string entity = "u";
    std::string program_version;
    bool labels = true;                   ///< the graphs' point labels and legend notes drawn
    std::vector<ReportAnalysis> analyses; ///< read: rows and verdict, or error
};

/// Returns `text` with a no-break space between each number and its " %" ("87.5 %"), so
/// that a line break never leaves the "%" alone at the start of a line.
QString unbroken_percent(const QString& text);

/// Returns the widths of a table's columns `total` wide, from the widths their texts want
/// (`widths`; that of the last column is not looked at): the last column takes what the
/// others leave, but at least `last_share` of `total`; to make that room the columns not
/// `fixed` shrink in proportion. The widths add up to `total` unless the fixed columns
/// alone are wider.
std::vector<double> fit_table_widths(std::vector<double> widths, const std::vector<bool>& fixed,
                                     double total, double last_share);

/// Called before the page of the index-th (from 1) analysis is drawn.
using ReportProgress = std::function<void(std::size_t index, const ReportAnalysis& analysis)>;

/// Returns the report as an A4 PDF, drawn in memory: the overview table (over several pages when
/// it must), then one page per analysis with its paths, its verdict or failure, and its
/// Graph #A and Graph #B drawn by the figure window's own code. Throws Error when the
/// PDF writer fails.
[[nodiscard]] QByteArray report_pdf(const ReportDocument& document, const ReportProgress& progress);

} // namespace convdiag
