#pragma once

#include "cli/report.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QCPPainter;
class QPaintDevice;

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

/// The break that is not seen: where a line may end inside a text that has no space.
inline constexpr QChar zero_width_space{0x200b};

/// Returns `text` as the report wraps it: a number keeps its " %" (unbroken_percent), and
/// a path may break after each of its separators ('/' or '\\'), never inside a name.
QString breakable(const QString& text);

/// Returns the parts of `text` that the report never breaks: its words, and the parts of
/// a path between its separators (each with the separator that ends it).
QStringList unbreakable_parts(const QString& text);

/// Returns the widths of a table's columns `total` wide, from the widths their texts want
/// (`widths`; that of the last column is not looked at) and the least each may have
/// (`least`, its longest word): the last column takes what the others leave, but at least
/// `last_least`; to make that room the other columns give up what they have beyond their
/// least width, in proportion. The widths add up to `total` unless the least widths alone
/// are wider.
std::vector<double> fit_table_widths(std::vector<double> widths, const std::vector<double>& least,
                                     double total, double last_least);

/// Called before the page of the index-th (from 1) analysis is drawn.
using ReportProgress = std::function<void(std::size_t index, const ReportAnalysis& analysis)>;

/// What the foot of every page says: the base TEMP path, when the report was written,
/// and the page's number of all.
struct ReportFooter {
    std::string base_path;
    QString written; ///< "2025-01-31 12:00"
    int pages = 0;
};

/// Draws the report with `painter` on `device`, from its first page on: the overview
/// table (over several pages when it must), then one page per analysis, each page with
/// the footer "Base TEMP path: ... · 2025-01-31 12:00 · Page 2 of 6". `new_page` begins
/// the next page and returns false when it cannot. `written` is the report's time.
void paint_report(QCPPainter& painter, QPaintDevice& device, const std::function<bool()>& new_page,
                  const ReportDocument& document, const ReportProgress& progress,
                  const QDateTime& written);

/// Returns the report as an A4 PDF, drawn in memory: the overview table (over several pages when
/// it must), then one page per analysis with its paths, its verdict or failure, and its
/// Graph #A and Graph #B drawn by the figure window's own code. Throws Error when the
/// PDF writer fails.
[[nodiscard]] QByteArray report_pdf(const ReportDocument& document, const ReportProgress& progress);

} // namespace convdiag
