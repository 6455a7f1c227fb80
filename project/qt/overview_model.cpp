/*
 * Presents the overview's rows to Qt views and to the clipboard. Rows enter through reset_rows,
 * update_row and append_rows, which signal the change to attached views and proxies; data() then
 * answers for one cell at a time and leaves its text, copy value and sort key to three helpers
 * that switch on the column. The two times stored by set_now drive the running mark and the age
 * text, so these are as fresh as the last call. tab_separated reads any table model with these
 * columns, such as a sorting proxy, through copy_role.
 */
#include "project/qt/overview_model.h"

#include "base/qt/qt_text.h"
#include "graphs/core/stiffness.h"
#include "graphs/core/verdict.h"
#include "project/qt/texts.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>

#include <cmath>
#include <limits>
#include <utility>

namespace convdiag {
namespace {

// The limit itself is outside: an age of 59'999 ms is still shown, as 59 seconds, and 60'000 ms is
// not.
constexpr std::int64_t recent_ms = 60'000;

/// The status colours: red for an error, orange for a stop or a refinement, gray for no
/// data. The text differs too, so colour is never the only sign.
QVariant status_colour(RunState state) {
    // Without a default label, a compiler that checks enum switches can point at a state added
    // later. An empty result leaves the view's own text colour in place.
    switch (state) {
    case RunState::full_load:
        return {};
    case RunState::refined:
        return QBrush(QColor(0xa0, 0x50, 0x00));
    case RunState::stopped:
        return QBrush(QColor(0xc0, 0x40, 0x00));
    case RunState::no_data:
        return QBrush(QColor(0x70, 0x70, 0x70));
    case RunState::error:
        return QBrush(QColor(0xb0, 0x00, 0x00));
    }
    return {};
}

/// A tooltip that wraps: Qt wraps a tooltip only when it is rich text.
QString wrapping_tip(const std::string& text) {
    // The text is escaped before the tags go round it, so a "<" in a message shows as itself. The
    // pre-wrap style keeps the "\n" between the parts of a tip as a line break, which rich text
    // would otherwise fold into a space.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + from_utf8(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace

QString written_text(std::int64_t written_ms, std::int64_t now_ms) {
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(written_ms);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(now_ms);
    // The dates are compared in local time. A file written at 23:59:50 and shown at 00:00:05 gets
    // its full date and still an age of 15 seconds.
    QString text = written.date() == now.date()
                       ? written.toString(QStringLiteral("HH:mm:ss"))
                       : written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::int64_t ago = now_ms - written_ms;
    // A file time ahead of the clock gives a negative age, and then no age is shown.
    if (ago >= 0 && ago < recent_ms)
        text += from_utf8(texts::overview_ago_before_seconds) + QString::number(ago / 1000) +
                from_utf8(texts::overview_ago_after_seconds);
    return text;
}

OverviewModel::OverviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void OverviewModel::reset_rows(std::vector<OverviewRow> all) {
    // A reset makes views drop their selection and indexes, so it suits a whole new set of rows;
    // update_row and append_rows keep them.
    beginResetModel();
    rows_ = std::move(all);
    endResetModel();
}

void OverviewModel::update_row(std::size_t index, OverviewRow row) {
    if (index >= rows_.size())
        return;
    rows_[index] = std::move(row);
    const int r = static_cast<int>(index);
    // No roles are named, which tells views that all of them may have changed, the sort key
    // included.
    emit dataChanged(this->index(r, 0), this->index(r, column_count - 1));
}

void OverviewModel::append_rows(std::vector<OverviewRow> more) {
    // With nothing to add, the last row passed below would come before the first, a range
    // beginInsertRows does not accept.
    if (more.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    // Both ends are inclusive: 2 rows added to 3 give first 3 and last 4. The call must come
    // before rows_ grows.
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    for (OverviewRow& row : more)
        rows_.push_back(std::move(row));
    endInsertRows();
}

void OverviewModel::set_now(std::int64_t steady_ms, std::int64_t wall_ms) {
    now_ms_ = steady_ms;
    wall_ms_ = wall_ms;
    // The range runs from status to written, which stand side by side in Columns; moving either
    // must keep both inside it. With no rows there is no valid last index to name.
    if (!rows_.empty())
        emit dataChanged(index(0, status), index(static_cast<int>(rows_.size()) - 1, written),
                         {Qt::DisplayRole, Qt::FontRole, Qt::ForegroundRole});
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
    // Children exist only under the root: a cell of a flat table has none, and Qt's tree-aware
    // callers rely on the 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OverviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant OverviewModel::display(const OverviewRow& row, int column) const {
    const AnalysisSummary& s = row.summary;
    switch (column) {
    case type:
        return from_utf8(analysis_type_text(s.analysis.type));
    case name:
        return from_utf8(s.analysis.name);
    case folder:
        return from_utf8(s.analysis.folder_name);
    case rows:
        // A summary with an error leaves its figures blank here and in the next three columns, so
        // that a 0 is not taken for a result.
        return s.error.empty() ? QVariant(QString::number(s.rows)) : QVariant();
    case applied:
        return s.error.empty() ? QVariant(from_utf8(level_text(s.levels.applied))) : QVariant();
    case converged:
        return s.error.empty() ? QVariant(from_utf8(level_text(s.levels.converged))) : QVariant();
    case stiffness:
        return s.error.empty() ? QVariant(from_utf8(stiffness_text(s.stiffness))) : QVariant();
    case status:
        // The logs are extras: the data shows without them, and the row names what is missing.
        return from_utf8(row_status(row, now_ms_) +
                         (s.analysis.missing_logs.empty() ? "" : "\n" + s.analysis.missing_logs));
    case written: {
        if (!s.written_ms)
            return {};
        QString text = written_text(*s.written_ms, wall_ms_);
        // The age above counts on the wall clock and the running mark on the monotonic one; the
        // two times must not be swapped.
        if (is_running(row, now_ms_))
            text += from_utf8(texts::overview_running);
        return text;
    }
    default:
        return {};
    }
}

QVariant OverviewModel::copy_value(const OverviewRow& row, int column) const {
    const AnalysisSummary& s = row.summary;
    switch (column) {
    case rows:
        return s.error.empty() ? QVariant(static_cast<qulonglong>(s.rows)) : QVariant();
    case applied:
    case converged: {
        const std::optional<double>& level =
            column == applied ? s.levels.applied : s.levels.converged;
        // The bare double lets tab_separated write the number in the user's locale; a missing
        // level becomes an empty cell, not text.
        return s.error.empty() && level ? QVariant(*level) : QVariant();
    }
    case stiffness:
        // A stiffness that compares two places keeps its note: it is no number to reckon
        // with. A tenth of a percent is as fine as the hint goes.
        if (!s.error.empty())
            return {};
        // Rounds to one decimal: 37.46 becomes 374.6, then 375, then 37.5.
        if (s.stiffness.percent && !s.stiffness.node_changed)
            return std::round(*s.stiffness.percent * 10) / 10;
        return display(row, column);
    case written:
        // A date and time every spreadsheet reads as one, whatever its language.
        return s.written_ms ? QVariant(QDateTime::fromMSecsSinceEpoch(*s.written_ms)
                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            : QVariant();
    case picture:
        return {};
    default:
        return display(row, column);
    }
}

QVariant OverviewModel::sort_key(const OverviewRow& row, int column) const {
    const AnalysisSummary& s = row.summary;
    switch (column) {
    case type:
        return static_cast<int>(s.analysis.type);
    case rows:
        return static_cast<qulonglong>(s.rows);
    case applied:
        // A missing level sorts as -1, below a level of 0.
        return s.levels.applied.value_or(-1.0);
    case converged:
        return s.levels.converged.value_or(-1.0);
    case stiffness:
        // The rows without one sort below any stiffness, the path going back included.
        return s.stiffness.percent.value_or(-std::numeric_limits<double>::infinity());
    case status:
        // Compared as text, the state's number first. This orders the states while their numbers
        // have one digit, as "10" would come before "2". Within a state the status compares
        // character by character.
        return QString::number(static_cast<int>(s.state)) + from_utf8(s.status);
    case written:
        // A row without a time sorts as 1970, before the files written since.
        return static_cast<qlonglong>(s.written_ms.value_or(0));
    case picture:
        return static_cast<int>(s.state);
    default:
        // Lower case on both sides makes the order ignore capitals.
        return display(row, column).toString().toLower();
    }
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OverviewRow& row = rows_[static_cast<std::size_t>(index.row())];
    const AnalysisSummary& s = row.summary;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return display(row, column);
    case sort_role:
        return sort_key(row, column);
    case copy_role:
        return copy_value(row, column);
    case picture_role:
        // The pointer leads into rows_, so a reader must use it at once and not keep it:
        // append_rows may move the rows and reset_rows replaces them.
        return column == picture ? QVariant::fromValue(reinterpret_cast<quintptr>(&s.picture))
                                 : QVariant();
    case Qt::TextAlignmentRole:
        if (column == rows || column == applied || column == converged || column == stiffness)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (column == status)
            return status_colour(s.state);
        if (column == written && is_running(row, now_ms_))
            return QBrush(QColor(0, 0, 0xc0));
        return {};
    case Qt::FontRole:
        if (column == name && !s.not_looked_up.empty()) {
            // Not looked up again: the name is the one from the look before.
            QFont font;
            font.setItalic(true);
            return font;
        }
        // The same test as for the blue text above, so a running row's time is both blue and bold.
        if ((column == status && s.state != RunState::full_load) ||
            (column == written && is_running(row, now_ms_))) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        if (column == status || column == picture) {
            // An error takes the place of the verdict and its warning; the notes on missing logs
            // and on a failed look-up follow in either case, on lines of their own.
            std::string tip =
                s.error.empty() ? s.verdict + (s.warning.empty() ? "" : "\n" + s.warning) : s.error;
            if (!s.analysis.missing_logs.empty())
                tip += "\n" + s.analysis.missing_logs;
            if (!s.not_looked_up.empty())
                tip += "\n" + std::string(texts::overview_not_looked_up) + s.not_looked_up;
            return wrapping_tip(tip);
        }
        if (column == name || column == type)
            return from_utf8(s.analysis.an_path);
        // Without a GRF file the tip falls back to the analysis's folder.
        if (column == folder)
            return from_utf8(s.analysis.grf_path.empty() ? s.analysis.folder : s.analysis.grf_path);
        if (column == converged)
            return from_utf8(texts::overview_converged_tip);
        if (column == stiffness)
            return wrapping_tip((s.error.empty() ? stiffness_text(s.stiffness) + "\n" : "") +
                                std::string(texts::overview_stiffness_tip));
        return {};
    default:
        return {};
    }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Ties the labels to the enum: a column added without a label, or the reverse, does not
    // compile.
    static_assert(texts::overview_columns.size() == column_count);
    return section >= 0 && section < column_count
               ? QVariant(from_utf8(texts::overview_columns[static_cast<std::size_t>(section)]))
               : QVariant();
}

QString tab_separated(const QAbstractItemModel& table, const std::vector<int>& rows,
                      const std::vector<int>& columns, QLocale locale) {
    // The locale is a copy, so the option stays in this call. It keeps 12345 from being written as
    // "12,345" or "12.345".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A status with missing logs holds a line break, which would otherwise split the row in two
    // when pasted.
    auto one_cell = [](QString text) {
        for (QChar& c : text)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return text;
    };
    QStringList lines;
    QStringList header;
    for (const int column : columns) {
        QString text = table.headerData(column, Qt::Horizontal).toString();
        if (column == OverviewModel::applied || column == OverviewModel::converged ||
            column == OverviewModel::stiffness)
            text += from_utf8(texts::overview_copy_percent_suffix);
        header << one_cell(text);
    }
    lines << header.join('\t');
    for (const int row : rows) {
        QStringList cells;
        for (const int column : columns) {
            // Rows and columns are numbers in the table passed in: for a proxy they are its own,
            // in its sorted order, not the source model's.
            const QVariant value = table.index(row, column).data(OverviewModel::copy_role);
            // The type chosen by copy_value decides the format: levels and plain stiffnesses are
            // doubles, row counts unsigned. An empty value goes to the default branch and gives an
            // empty cell, so the later cells keep their columns.
            switch (value.typeId()) {
            case QMetaType::Double:
                // Up to 15 significant digits: the level as the file wrote it, no float noise.
                cells << locale.toString(value.toDouble(), 'g', 15);
                break;
            case QMetaType::ULongLong:
                cells << locale.toString(value.toULongLong());
                break;
            default:
                cells << one_cell(value.toString());
            }
        }
        lines << cells.join('\t');
    }
    // A line break after the last row too, as spreadsheets themselves copy.
    return lines.join('\n') + '\n';
}

} // namespace convdiag
