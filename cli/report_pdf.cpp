#include "cli/report_pdf.h"

#include "base/core/error.h"
#include "base/core/texts.h"
#include "base/qt/qt_text.h"
#include "cli/texts.h"
#include "graphs/core/stiffness.h"
#include "graphs/qt/figure_export.h"
#include "graphs/qt/figure_plot.h"
#include "project/qt/run_picture_delegate.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QWidget>
#include <qcustomplot.h>

#include <algorithm>
#include <array>

namespace convdiag {

QString unbroken_percent(const QString& text) {
    static const QRegularExpression number_space_percent(QStringLiteral("(\\d) %"));
    QString kept = text;
    return kept.replace(number_space_percent, QStringLiteral("\\1\u00a0%"));
}

std::vector<double> fit_table_widths(std::vector<double> widths, const std::vector<bool>& fixed,
                                     double total, double last_share) {
    if (widths.empty())
        return widths;
    const std::size_t last = widths.size() - 1;
    double used = 0, shrinkable = 0;
    for (std::size_t c = 0; c < last; ++c) {
        used += widths[c];
        if (!fixed[c])
            shrinkable += widths[c];
    }
    // The columns of text give up what the last one lacks (their texts wrap or are
    // clipped to their cells), so that the table never runs past the page's margin.
    const double over = used + last_share * total - total;
    if (over > 0 && shrinkable > 0) {
        const double keep = shrinkable > over ? (shrinkable - over) / shrinkable : 0;
        for (std::size_t c = 0; c < last; ++c)
            if (!fixed[c])
                widths[c] *= keep;
        used -= shrinkable * (1 - keep);
    }
    widths[last] = std::max(total - used, 0.0);
    return widths;
}

namespace {

constexpr double margin_mm = 15;
constexpr double cell_pad_pt = 3;

QFont report_font(double points, bool bold = false) {
    QFont font;
    font.setFamilies({"DejaVu Sans", "Arial", "Helvetica"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

/// Draws text on the pages of a PDF from top to bottom, in device units.
class ReportPainter {
  public:
    // The painter's origin is the top left corner inside the page margins, and width()
    // and height() are the area inside them.
    ReportPainter(QPdfWriter& pdf, QCPPainter& painter)
        : pdf_(pdf), painter_(painter), area_(0, 0, pdf.width(), pdf.height()),
          pt_(pdf.resolution() / 72.0) {}

    double pt() const { return pt_; }
    const QRectF& area() const { return area_; }
    double y() const { return y_; }
    void move(double dy) { y_ += dy; }
    double room() const { return area_.bottom() - y_; }

    void new_page() {
        if (!pdf_.newPage())
            throw Error(std::string(texts::report_pdf_cannot_add_page));
        y_ = area_.top();
    }

    /// Returns the height `text` takes in a box `width` wide.
    double height_of(const QString& text, const QFont& font, double width, int flags) {
        painter_.setFont(font);
        return painter_.boundingRect(QRectF(0, 0, width, 1e6), flags, unbroken_percent(text))
            .height();
    }

    /// Draws `text` into a box at (x, y) `width` wide and returns its height.
    double text_at(double x, double y, double width, const QString& text, const QFont& font,
                   int flags = Qt::TextWordWrap, QColor colour = Qt::black) {
        const double h = height_of(text, font, width, flags);
        painter_.setPen(colour);
        painter_.drawText(QRectF(x, y, width, h), flags, unbroken_percent(text));
        return h;
    }

    /// Draws a paragraph across the area at the current height and moves below it.
    void paragraph(const QString& text, const QFont& font, int flags = Qt::TextWordWrap,
                   QColor colour = Qt::black) {
        y_ += text_at(area_.left(), y_, area_.width(), text, font, flags, colour);
    }

    QCPPainter& painter() { return painter_; }

  private:
    QPdfWriter& pdf_;
    QCPPainter& painter_;
    QRectF area_;
    double pt_ = 1;
    double y_ = 0;
};

/// The overview table's columns. Widths come from the texts (fit_columns): the type names
/// wrap only after a word, the analysis names and folders get their longest word and are
/// clipped to their cell, so no text runs into the next column.
enum OverviewColumn {
    type_column,
    name_column,
    folder_column,
    rows_column,
    applied_column,
    converged_column,
    status_column,
    picture_column,
    verdict_column,
    overview_column_count
};

struct Column {
    std::string_view header;
    int flags;
};

constexpr std::array<Column, overview_column_count> overview_columns{{
    {texts::report_columns[0], Qt::TextWordWrap},
    {texts::report_columns[1], Qt::TextWordWrap},
    {texts::report_columns[2], Qt::TextWordWrap | Qt::TextWrapAnywhere},
    {texts::report_columns[3], Qt::TextWordWrap | Qt::AlignRight},
    {texts::report_columns[4], Qt::TextWordWrap | Qt::AlignRight},
    {texts::report_columns[5], Qt::TextWordWrap | Qt::AlignRight},
    {texts::report_columns[6], Qt::TextWordWrap},
    {texts::report_columns[7], 0},
    {texts::report_columns[8], Qt::TextWordWrap},
}};

using Cells = std::array<QString, overview_column_count>;
using Widths = std::array<double, overview_column_count>;

/// The picture of a run in the report, in points: about the window's 160 by 36 pixels,
/// scaled to leave the verdict room on an A4 page.
constexpr double picture_width_pt = 84;
constexpr double picture_height_pt = 20;

/// True for the row of an analysis that failed: no verdict and no picture, so its status
/// (the error) runs across the status, picture and verdict columns.
bool failed_row(const Cells& cells) {
    return cells[verdict_column].isEmpty();
}

/// Returns the widest single line and the widest word of a column's texts.
std::pair<double, double> text_widths(ReportPainter& page, const QFont& font,
                                      const std::vector<Cells>& rows, std::size_t column) {
    page.painter().setFont(font);
    const QFontMetricsF metrics(font, page.painter().device());
    double line = 0, word = 0;
    for (const Cells& cells : rows) {
        if (column == status_column && failed_row(cells))
            continue;
        line = std::max(line, metrics.horizontalAdvance(cells[column]));
        for (const QString& w : unbroken_percent(cells[column]).split(' ', Qt::SkipEmptyParts))
            word = std::max(word, metrics.horizontalAdvance(w));
    }
    return {line, word};
}

/// Fits the columns to their texts: each short column as wide as its widest line (the
/// type and the names up to a share of the table, never below their widest word), the
/// picture its own width, and the verdict the rest.
Widths fit_columns(ReportPainter& page, const QFont& font, const QFont& header_font,
                   const std::vector<Cells>& rows) {
    const double pad = 2 * cell_pad_pt * page.pt();
    const double total = page.area().width();
    Widths widths{};
    const std::array<double, overview_column_count> cap{0.15, 0.16, 0.18, 0.08, 0.1,
                                                        0.1,  0.2,  0,    0};
    for (std::size_t c = 0; c < overview_column_count; ++c) {
        if (c == picture_column || c == verdict_column)
            continue;
        auto [line, word] = text_widths(page, font, rows, c);
        const double header =
            QFontMetricsF(header_font, page.painter().device())
                .horizontalAdvance(QString::fromLatin1(overview_columns[c].header));
        widths[c] =
            std::max({std::min(line, cap[c] * total), std::min(word, cap[c] * total), header}) +
            pad;
    }
    widths[picture_column] = picture_width_pt * page.pt() + pad;
    std::vector<double> wanted(widths.begin(), widths.end());
    std::vector<bool> fixed(overview_column_count, false);
    fixed[picture_column] = true;
    fixed[rows_column] = true;
    const std::vector<double> fitted = fit_table_widths(wanted, fixed, total, 0.2);
    std::copy(fitted.begin(), fitted.end(), widths.begin());
    return widths;
}

/// Draws one table row at the current height; returns false, drawing nothing, when it
/// does not fit on the page.
bool table_row(ReportPainter& page, Widths widths, const Cells& cells, const QFont& font,
               bool header, const std::array<QColor, overview_column_count>& colours,
               const RunPicture* picture = nullptr) {
    const double pad = cell_pad_pt * page.pt();
    // Only an error, which may hold a long path, breaks inside a word; a status such as
    // "refined at 85-87.5 %" wraps between words.
    const bool failed = !header && failed_row(cells);
    if (failed) {
        widths[status_column] += widths[picture_column] + widths[verdict_column];
        widths[picture_column] = widths[verdict_column] = 0;
        picture = nullptr;
    }
    double height = 0;
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (widths[c] > 0)
            height = std::max(
                height,
                page.height_of(cells[c], font, widths[c] - 2 * pad,
                               overview_columns[c].flags |
                                   (c == status_column && failed ? Qt::TextWrapAnywhere : 0)));
    if (picture)
        height = std::max(height, picture_height_pt * page.pt());
    height += 2 * pad;
    if (height > page.room())
        return false;
    QPainter& p = page.painter();
    const QRectF row(page.area().left(), page.y(), page.area().width(), height);
    if (header)
        p.fillRect(row, QColor(0xe8, 0xe8, 0xe8));
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0.5 * page.pt()));
    p.drawLine(row.bottomLeft(), row.bottomRight());
    double x = row.left();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (widths[c] <= 0)
            continue;
        const QRectF cell(x, row.top(), widths[c], height);
        p.save();
        p.setClipRect(cell);
        if (c == picture_column && picture)
            paint_run_picture(p,
                              QRectF(x + pad, row.top() + pad, picture_width_pt * page.pt(),
                                     picture_height_pt * page.pt()),
                              *picture);
        else
            page.text_at(x + pad, row.top() + pad, widths[c] - 2 * pad, cells[c], font,
                         overview_columns[c].flags |
                             (c == status_column && failed ? Qt::TextWrapAnywhere : 0),
                         colours[c]);
        p.restore();
        x += widths[c];
    }
    page.move(height);
    return true;
}

/// The status colours of the overview window: what is not "full load" stands out.
QColor status_colour(RunState state) {
    switch (state) {
    case RunState::full_load:
        return Qt::black;
    case RunState::refined:
        return QColor(0xa0, 0x50, 0x00);
    case RunState::stopped:
        return QColor(0xc0, 0x40, 0x00);
    case RunState::no_data:
        return QColor(0x70, 0x70, 0x70);
    case RunState::error:
        break;
    }
    return QColor(0xb0, 0, 0);
}

void overview(ReportPainter& page, const ReportDocument& doc) {
    const QColor gray(0x50, 0x50, 0x50);
    page.paragraph(from_utf8(texts::report_title) + from_utf8(doc.project_order),
                   report_font(14, true));
    page.move(4 * page.pt());
    page.paragraph(from_utf8(texts::report_base_path) + from_utf8(doc.base_path), report_font(9),
                   Qt::TextWrapAnywhere, gray);
    page.paragraph(from_utf8(texts::report_entity) + from_utf8(doc.entity) +
                       from_utf8(texts::report_separator) + QString::number(doc.analyses.size()) +
                       from_utf8(doc.analyses.size() == 1 ? texts::report_one_analysis
                                                          : texts::report_analyses) +
                       from_utf8(texts::report_written) +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                       from_utf8(texts::report_by) + from_utf8(doc.program_version),
                   report_font(9), Qt::TextWordWrap, gray);
    page.move(10 * page.pt());

    Cells header;
    for (std::size_t c = 0; c < header.size(); ++c)
        header[c] = from_utf8(overview_columns[c].header);
    std::array<QColor, overview_column_count> black;
    black.fill(Qt::black);
    const QFont header_font = report_font(8, true);
    const QFont font = report_font(8);
    std::vector<Cells> rows;
    for (const ReportAnalysis& a : doc.analyses) {
        const bool read = a.error.empty();
        rows.push_back({from_utf8(analysis_type_text(a.analysis.type)), from_utf8(a.analysis.name),
                        from_utf8(a.analysis.folder_name), from_utf8(overview_rows(a)),
                        read ? from_utf8(level_text(a.levels.applied)) : QString(),
                        read ? from_utf8(level_text(a.levels.converged)) : QString(),
                        from_utf8(reason_first(a)), QString(),
                        read ? from_utf8(overview_outcome(a)) : QString()});
    }
    const Widths widths = fit_columns(page, font, header_font, rows);
    table_row(page, widths, header, header_font, true, black);
    if (doc.analyses.empty())
        page.paragraph(from_utf8(texts::report_no_analyses), font);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReportAnalysis& a = doc.analyses[i];
        std::array<QColor, overview_column_count> colours = black;
        colours[status_column] = status_colour(a.state);
        if (!table_row(page, widths, rows[i], font, false, colours, &a.picture)) {
            page.new_page();
            table_row(page, widths, header, header_font, true, black);
            table_row(page, widths, rows[i], font, false, colours, &a.picture);
        }
    }
}

void analysis_page(ReportPainter& page, const ReportDocument& doc, const ReportAnalysis& a) {
    const QColor gray(0x50, 0x50, 0x50);
    const QColor red(0xb0, 0, 0);
    const ProjectAnalysis& where = a.analysis;
    // An AN file that names no folder is known by its own name.
    QString heading = where.folder_name.empty() ? QFileInfo(from_utf8(where.an_path)).fileName()
                                                : from_utf8(where.folder_name);
    if (!where.name.empty())
        heading += from_utf8(texts::report_separator) + from_utf8(where.name);
    page.paragraph(heading, report_font(13, true), Qt::TextWordWrap | Qt::TextWrapAnywhere);
    page.paragraph(from_utf8(analysis_type_text(where.type)), report_font(9), Qt::TextWordWrap,
                   gray);
    page.move(4 * page.pt());
    const QFont small = report_font(8);
    page.paragraph(from_utf8(texts::report_grf_file) +
                       from_utf8(where.grf_path.empty() ? texts::report_no_path : where.grf_path),
                   small, Qt::TextWrapAnywhere);
    page.paragraph(from_utf8(texts::report_log_file) +
                       from_utf8(where.log_path.empty() ? texts::report_no_path : where.log_path),
                   small, Qt::TextWrapAnywhere);
    page.move(4 * page.pt());

    const AnalysisFigures& figures = a.figures;
    if (!figures.error.empty() || !figures.force) {
        page.paragraph(from_utf8(texts::trace_error) + from_utf8(figures.error), report_font(10),
                       Qt::TextWordWrap | Qt::TextWrapAnywhere, red);
        return;
    }
    page.paragraph(from_utf8(a.verdict), report_font(10));
    page.paragraph(from_utf8(texts::report_applied) + from_utf8(level_text(a.levels.applied)) +
                       from_utf8(texts::report_converged) +
                       from_utf8(level_text(a.levels.converged)) +
                       from_utf8(texts::report_stiffness) + from_utf8(stiffness_text(a.stiffness)),
                   report_font(10));
    if (!a.warning.empty())
        page.paragraph(from_utf8(a.warning), report_font(9),
                       Qt::TextWordWrap | Qt::TextWrapAnywhere, QColor(0xa0, 0x50, 0x00));
    page.move(8 * page.pt());

    // Both graphs fill the width, or less when a long verdict left less height.
    const double gap = 8 * page.pt();
    const int count = figures.step ? 2 : 1;
    int drawn_count = 0;
    for (const std::optional<FigureDescription>* figure : {&figures.force, &figures.step}) {
        if (!*figure)
            continue;
        FigurePlot drawn(**figure);
        drawn.show_labels(doc.labels);
        const double ratio = double(drawn.figure_size().height()) / drawn.figure_size().width();
        const double figures_left = count - drawn_count;
        const double height = std::min(page.area().width() * ratio,
                                       (page.room() - gap * (figures_left - 1)) / figures_left);
        const double width = height / ratio;
        const QRectF target(page.area().left() + (page.area().width() - width) / 2, page.y(), width,
                            height);
        paint_figure(drawn, page.painter(), target);
        page.move(height + gap);
        ++drawn_count;
    }
    if (!figures.step)
        page.paragraph(from_utf8(texts::report_no_step_graph) + from_utf8(figures.step_error),
                       report_font(10), Qt::TextWordWrap | Qt::TextWrapAnywhere, red);
}

} // namespace

QByteArray report_pdf(const ReportDocument& document, const ReportProgress& progress) {
    // Drawn in memory: QPdfWriter says nothing when its file cannot be written, so the
    // file is written afterwards by a writer that checks every step.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // The plots' own resolution: text then keeps its size relative to the graphs.
    pdf.setResolution(QWidget().logicalDpiY());
    pdf.setCreator(from_utf8(texts::cli_program_name) + from_utf8(document.program_version));
    pdf.setTitle(from_utf8(texts::report_title) + from_utf8(document.project_order));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm),
                                  QPageLayout::Millimeter));
    QCPPainter painter;
    if (!painter.begin(&pdf))
        throw Error(std::string(texts::report_pdf_cannot_start));
    painter.setMode(QCPPainter::pmVectorized);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ReportPainter page(pdf, painter);
    overview(page, document);
    for (std::size_t i = 0; i < document.analyses.size(); ++i) {
        if (progress)
            progress(i + 1, document.analyses[i]);
        page.new_page();
        analysis_page(page, document, document.analyses[i]);
    }
    if (!painter.end() || bytes.isEmpty())
        throw Error(std::string(texts::report_pdf_cannot_finish));
    return bytes;
}

} // namespace convdiag
