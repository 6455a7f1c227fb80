#include "cli/report_pdf.h"

#include "base/core/error.h"
#include "base/core/texts.h"
#include "base/qt/qt_text.h"
#include "cli/texts.h"
#include "graphs/core/stiffness.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_plot.h"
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
#include <numeric>
#include <utility>

namespace convdiag {

QString unbroken_percent(const QString& text) {
    static const QRegularExpression number_space_percent(QStringLiteral("(\\d) %"));
    QString kept = text;
    return kept.replace(number_space_percent, QStringLiteral("\\1\u00a0%"));
}

QString breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        // After a separator, where a path breaks best; never before a space or the end,
        // which break there anyway.
        if ((text[i] == '/' || text[i] == '\\') && i + 1 < text.size() && text[i + 1] != ' ')
            out += zero_width_space;
    }
    return unbroken_percent(out);
}

QStringList unbreakable_parts(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[ \u200b\n]+"));
    return breakable(text).split(breaks, Qt::SkipEmptyParts);
}

std::vector<double> fit_table_widths(std::vector<double> widths, const std::vector<double>& least,
                                     double total, double last_least) {
    if (widths.empty())
        return widths;
    const std::size_t last = widths.size() - 1;
    double used = 0, shrinkable = 0;
    for (std::size_t c = 0; c < last; ++c) {
        widths[c] = std::max(widths[c], least[c]);
        used += widths[c];
        shrinkable += widths[c] - least[c];
    }
    // The columns give up what the last one lacks, each in proportion to what it has
    // beyond its least width (its longest word), so that the table never runs past the
    // page's margin and no word is cut.
    const double over = used + last_least - total;
    if (over > 0 && shrinkable > 0) {
        const double share = std::min(over / shrinkable, 1.0);
        for (std::size_t c = 0; c < last; ++c) {
            const double give = (widths[c] - least[c]) * share;
            widths[c] -= give;
            used -= give;
        }
    }
    widths[last] = std::max(total - used, 0.0);
    return widths;
}

namespace {

constexpr double margin_mm = 15;
constexpr double cell_pad_pt = 3;
/// The table's font, and the smallest it is set in so that every column holds its
/// longest word.
constexpr double table_font_pt = 8;
constexpr double smallest_table_font_pt = 5;
constexpr double footer_font_pt = 7;

QFont report_font(double points, bool bold = false) {
    QFont font;
    font.setFamilies({"DejaVu Sans", "Arial", "Helvetica"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

/// Returns `text` ready for a box `width` wide: breakable, and a part that is wider than
/// the whole box (a name of a hundred letters without a space) broken where the box
/// ends, the one case where no other break is left.
QString fitted(const QString& text, const QFontMetricsF& metrics, double width) {
    const QString ready = breakable(text);
    if (width <= 0)
        return ready;
    QString out;
    QString part;
    double part_width = 0;
    for (const QChar c : ready) {
        if (c == ' ' || c == zero_width_space || c == '\n') {
            out += part;
            out += c;
            part.clear();
            part_width = 0;
            continue;
        }
        const double advance = metrics.horizontalAdvance(c);
        if (!part.isEmpty() && part_width + advance > width) {
            out += part;
            out += zero_width_space;
            part.clear();
            part_width = 0;
        }
        part += c;
        part_width += advance;
    }
    return out + part;
}

/// Draws text on the pages of the report from top to bottom, in device units, and the
/// footer of each page.
class ReportPainter {
  public:
    // The painter's origin is the top left corner inside the page margins, and the area
    // is the part of it above the footer. Without a painter it only measures: the pages
    // the overview takes are counted before the report is drawn.
    ReportPainter(QPaintDevice& device, QCPPainter* painter, std::function<bool()> new_page,
                  ReportFooter footer)
        : device_(device), painter_(painter), new_page_(std::move(new_page)),
          footer_(std::move(footer)), pt_(device.logicalDpiY() / 72.0) {
        footer_font_ = report_font(footer_font_pt);
        // The footer's room, as its longest text takes it.
        footer_height_ =
            height_of(footer_text(footer_.pages, footer_.pages), footer_font_, device.width()) +
            4 * pt_;
        area_ = QRectF(0, 0, device.width(), device.height() - footer_height_);
        y_ = area_.top();
    }

    double pt() const { return pt_; }
    const QRectF& area() const { return area_; }
    double y() const { return y_; }
    void move(double dy) { y_ += dy; }
    double room() const { return area_.bottom() - y_; }
    int page() const { return page_; }
    bool drawing() const { return painter_ != nullptr; }

    void new_page() {
        if (drawing())
            draw_footer();
        if (drawing() && !new_page_())
            throw Error(std::string(texts::report_pdf_cannot_add_page));
        ++page_;
        y_ = area_.top();
    }

    /// Ends the last page.
    void finish() {
        if (drawing())
            draw_footer();
    }

    /// Returns the height `text` takes in a box `width` wide.
    double height_of(const QString& text, const QFont& font, double width,
                     int flags = Qt::TextWordWrap) {
        const QFontMetricsF metrics(font, &device_);
        return metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, fitted(text, metrics, width))
            .height();
    }

    /// Draws `text` into a box at (x, y) `width` wide and returns its height.
    double text_at(double x, double y, double width, const QString& text, const QFont& font,
                   int flags = Qt::TextWordWrap, QColor colour = Qt::black) {
        const double h = height_of(text, font, width, flags);
        if (drawing()) {
            painter_->setFont(font);
            painter_->setPen(colour);
            painter_->drawText(QRectF(x, y, width, h), flags,
                               fitted(text, QFontMetricsF(font, &device_), width));
        }
        return h;
    }

    /// Draws a paragraph across the area at the current height and moves below it.
    void paragraph(const QString& text, const QFont& font, QColor colour = Qt::black) {
        y_ += text_at(area_.left(), y_, area_.width(), text, font, Qt::TextWordWrap, colour);
    }

    QCPPainter& painter() { return *painter_; }
    QPaintDevice& device() { return device_; }

  private:
    QString footer_text(int page, int pages) const {
        return from_utf8(texts::report_base_path) + from_utf8(footer_.base_path) +
               from_utf8(texts::report_separator) + footer_.written +
               from_utf8(texts::report_separator) + from_utf8(texts::report_page) +
               QString::number(page) + from_utf8(texts::report_page_of) + QString::number(pages);
    }

    void draw_footer() {
        const QString text = footer_text(page_, footer_.pages);
        const double h = height_of(text, footer_font_, device_.width());
        painter_->setFont(footer_font_);
        painter_->setPen(QColor(0x50, 0x50, 0x50));
        painter_->drawText(QRectF(0, device_.height() - h, device_.width(), h), Qt::TextWordWrap,
                           fitted(text, QFontMetricsF(footer_font_, &device_), device_.width()));
    }

    QPaintDevice& device_;
    QCPPainter* painter_;
    std::function<bool()> new_page_;
    ReportFooter footer_;
    QFont footer_font_;
    double footer_height_ = 0;
    QRectF area_;
    double pt_ = 1;
    double y_ = 0;
    int page_ = 1;
};

/// The overview table's columns. Widths come from the texts (fit_columns): each column at
/// least as wide as its longest word, so that no word is cut or broken.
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
    {texts::report_columns[2], Qt::TextWordWrap},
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

/// The table's layout: its fonts and its columns' widths.
struct TableLayout {
    QFont font, header_font;
    Widths widths{};
};

/// Returns the text with a break allowed after each underscore, where a name written
/// without spaces ("Ueberzug_Achse_A_bis_F") breaks between its parts.
QString with_underscore_breaks(QString text) {
    return text.replace(QChar('_'), QString(QChar('_')) + zero_width_space);
}

/// Fits the columns to their texts: each short column as wide as its widest line (the
/// type and the names up to a share of the table), the picture its own width, and the
/// verdict the rest, and every column at least as wide as its longest word. When the
/// longest words do not fit at 8 points, the table is set smaller, down to 6; then the
/// analysis names may also break after an underscore, down to 5 points. `rows` then carry
/// those breaks.
TableLayout fit_columns(ReportPainter& page, std::vector<Cells>& rows) {
    const double total = page.area().width();
    const std::array<double, overview_column_count> cap{0.15, 0.16, 0.18, 0.08, 0.1,
                                                        0.1,  0.2,  0,    0};
    struct Setting {
        double points;
        bool underscores;
    };
    constexpr std::array<Setting, 8> settings{{{8, false},
                                               {7.5, false},
                                               {7, false},
                                               {6.5, false},
                                               {6, false},
                                               {6, true},
                                               {5.5, true},
                                               {smallest_table_font_pt, true}}};
    TableLayout layout;
    for (const Setting& setting : settings) {
        if (setting.underscores)
            for (Cells& cells : rows)
                if (!cells[name_column].contains(zero_width_space))
                    cells[name_column] = with_underscore_breaks(cells[name_column]);
        layout.font = report_font(setting.points);
        layout.header_font = report_font(setting.points, true);
        const QFontMetricsF metrics(layout.font, &page.device());
        const QFontMetricsF header_metrics(layout.header_font, &page.device());
        const double pad = 2 * cell_pad_pt * page.pt();
        std::vector<double> wanted(overview_column_count, 0), least(overview_column_count, 0);
        double error_word = 0;
        for (std::size_t c = 0; c < overview_column_count; ++c) {
            least[c] = header_metrics.horizontalAdvance(from_utf8(overview_columns[c].header));
            double line = 0;
            for (const Cells& cells : rows) {
                // An error runs across the status, the picture and the verdict.
                const bool error = c == status_column && failed_row(cells);
                double& longest = error ? error_word : least[c];
                for (const QString& part : unbreakable_parts(cells[c]))
                    longest = std::max(longest, metrics.horizontalAdvance(part));
                if (!error)
                    line = std::max(line, metrics.horizontalAdvance(breakable(cells[c])));
            }
            least[c] += pad;
            wanted[c] = std::max(least[c], std::min(line + pad, cap[c] * total));
        }
        wanted[picture_column] = least[picture_column] = picture_width_pt * page.pt() + pad;
        // What the error's longest part needs beyond the status and the picture.
        const double last_least =
            std::max({0.2 * total, least[verdict_column],
                      error_word + pad - least[status_column] - least[picture_column]});
        const double sum = std::accumulate(least.begin(), least.end() - 1, last_least);
        const bool smallest = &setting == &settings.back();
        if (sum > total + 1e-6 && !smallest)
            continue;
        if (sum > total + 1e-6) {
            // Even so a word is wider than its column can be: a name, the one text of the
            // table that no one else chose. Its column gives up the excess, down to a
            // share of the table, then the type, folder and status columns in proportion;
            // such a word breaks where its cell ends (see fitted), the one break inside a
            // word left.
            double excess = sum - total;
            const double name_gives =
                std::min(excess, std::max(0.0, least[name_column] - cap[name_column] * total));
            least[name_column] -= name_gives;
            excess -= name_gives;
            double others = 0;
            for (const std::size_t c : {type_column, folder_column, status_column})
                others += least[c];
            const double keep = others > 0 ? std::max(0.0, others - excess) / others : 0;
            for (const std::size_t c : {type_column, folder_column, status_column})
                least[c] *= keep;
            for (const std::size_t c : {type_column, name_column, folder_column, status_column})
                wanted[c] = least[c];
        }
        const std::vector<double> fitted_widths =
            fit_table_widths(wanted, least, total, last_least);
        std::copy(fitted_widths.begin(), fitted_widths.end(), layout.widths.begin());
        return layout;
    }
    return layout;
}

/// Draws one table row at the current height; returns false, drawing nothing, when it
/// does not fit on the page.
bool table_row(ReportPainter& page, Widths widths, const Cells& cells, const QFont& font,
               bool header, const std::array<QColor, overview_column_count>& colours,
               const RunPicture* picture = nullptr) {
    const double pad = cell_pad_pt * page.pt();
    const bool failed = !header && failed_row(cells);
    if (failed) {
        widths[status_column] += widths[picture_column] + widths[verdict_column];
        widths[picture_column] = widths[verdict_column] = 0;
        picture = nullptr;
    }
    double height = 0;
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (widths[c] > 0)
            height = std::max(height, page.height_of(cells[c], font, widths[c] - 2 * pad,
                                                     overview_columns[c].flags));
    if (picture)
        height = std::max(height, picture_height_pt * page.pt());
    height += 2 * pad;
    if (height > page.room())
        return false;
    if (!page.drawing()) {
        page.move(height);
        return true;
    }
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
                         overview_columns[c].flags, colours[c]);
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

void overview(ReportPainter& page, const ReportDocument& doc, const QString& written) {
    const QColor gray(0x50, 0x50, 0x50);
    page.paragraph(from_utf8(texts::report_title) + from_utf8(doc.project_order),
                   report_font(14, true));
    page.move(4 * page.pt());
    page.paragraph(from_utf8(texts::report_base_path) + from_utf8(doc.base_path), report_font(9),
                   gray);
    page.paragraph(from_utf8(texts::report_entity) + from_utf8(doc.entity) +
                       from_utf8(texts::report_separator) + QString::number(doc.analyses.size()) +
                       from_utf8(doc.analyses.size() == 1 ? texts::report_one_analysis
                                                          : texts::report_analyses) +
                       from_utf8(texts::report_written) + written + from_utf8(texts::report_by) +
                       from_utf8(doc.program_version),
                   report_font(9), gray);
    page.move(10 * page.pt());

    Cells header;
    for (std::size_t c = 0; c < header.size(); ++c)
        header[c] = from_utf8(overview_columns[c].header);
    std::array<QColor, overview_column_count> black;
    black.fill(Qt::black);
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
    const TableLayout layout = fit_columns(page, rows);
    table_row(page, layout.widths, header, layout.header_font, true, black);
    if (doc.analyses.empty())
        page.paragraph(from_utf8(texts::report_no_analyses), layout.font);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReportAnalysis& a = doc.analyses[i];
        std::array<QColor, overview_column_count> colours = black;
        colours[status_column] = status_colour(a.state);
        if (!table_row(page, layout.widths, rows[i], layout.font, false, colours, &a.picture)) {
            page.new_page();
            table_row(page, layout.widths, header, layout.header_font, true, black);
            table_row(page, layout.widths, rows[i], layout.font, false, colours, &a.picture);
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
    page.paragraph(heading, report_font(13, true));
    page.paragraph(from_utf8(analysis_type_text(where.type)), report_font(9), gray);
    page.move(4 * page.pt());
    const QFont small = report_font(8);
    page.paragraph(from_utf8(texts::report_grf_file) +
                       from_utf8(where.grf_path.empty() ? texts::report_no_path : where.grf_path),
                   small);
    page.paragraph(from_utf8(texts::report_log_file) +
                       from_utf8(where.log_path.empty() ? texts::report_no_path : where.log_path),
                   small);
    page.move(4 * page.pt());

    const AnalysisFigures& figures = a.figures;
    if (!figures.error.empty() || !figures.force) {
        page.paragraph(from_utf8(texts::trace_error) + from_utf8(figures.error), report_font(10),
                       red);
        return;
    }
    page.paragraph(from_utf8(a.verdict), report_font(10));
    page.paragraph(from_utf8(texts::report_applied) + from_utf8(level_text(a.levels.applied)) +
                       from_utf8(texts::report_converged) +
                       from_utf8(level_text(a.levels.converged)) +
                       from_utf8(texts::report_stiffness) + from_utf8(stiffness_text(a.stiffness)),
                   report_font(10));
    if (!a.warning.empty())
        page.paragraph(from_utf8(a.warning), report_font(9), QColor(0xa0, 0x50, 0x00));
    page.move(8 * page.pt());

    // Both graphs fill the width, or less when a long verdict left less height.
    const double gap = 8 * page.pt();
    const int count = figures.step ? 2 : 1;
    int drawn_count = 0;
    for (const std::optional<FigureDescription>* figure : {&figures.force, &figures.step}) {
        if (!*figure)
            continue;
        FigurePlot drawn(**figure, nullptr, {}, DrawnFor::file);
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
                       report_font(10), red);
}

} // namespace

void paint_report(QCPPainter& painter, QPaintDevice& device, const std::function<bool()>& new_page,
                  const ReportDocument& document, const ReportProgress& progress,
                  const QDateTime& written) {
    ReportFooter footer{document.base_path, written.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                        0};
    // The pages the overview takes, counted by laying it out once without drawing.
    {
        ReportPainter counting(device, nullptr, {}, footer);
        overview(counting, document, footer.written);
        footer.pages = counting.page() + static_cast<int>(document.analyses.size());
    }
    ReportPainter page(device, &painter, new_page, footer);
    overview(page, document, footer.written);
    for (std::size_t i = 0; i < document.analyses.size(); ++i) {
        if (progress)
            progress(i + 1, document.analyses[i]);
        page.new_page();
        analysis_page(page, document, document.analyses[i]);
    }
    page.finish();
}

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
    paint_report(
        painter, pdf, [&pdf] { return pdf.newPage(); }, document, progress,
        QDateTime::currentDateTime());
    if (!painter.end() || bytes.isEmpty())
        throw Error(std::string(texts::report_pdf_cannot_finish));
    return bytes;
}

} // namespace convdiag
