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
    std::vector<ReportAnalysis> analyses; ///< read: rows and verdict, or error
};

/// Called before the page of the index-th (from 1) analysis is drawn.
using ReportProgress = std::function<void(std::size_t index, const ReportAnalysis& analysis)>;

/// Returns the report as an A4 PDF, drawn in memory: the overview table (over several pages when
/// it must), then one page per analysis with its paths, its verdict or failure, and its
/// Graph #A and Graph #B drawn by the figure window's own code. Throws Error when the
/// PDF writer fails.
[[nodiscard]] QByteArray report_pdf(const ReportDocument& document, const ReportProgress& progress);

} // namespace convdiag
