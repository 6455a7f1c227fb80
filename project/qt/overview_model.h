#pragma once

#include "project/core/project_watch.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <cstdint>
#include <vector>

namespace convdiag {

/// The rows of the project overview as a table model: one row per analysis, the columns
/// below. Each cell's text is made when the view asks for it, from the summary kept here.
class OverviewModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Columns {
        type,
        name,
        folder,
        rows,
        applied,
        converged,
        stiffness,
        status,
        written,
        picture,
        column_count
    };

    /// What the proxy sorts by: numbers for the counts and times, the state then the text
    /// for the status.
    static constexpr int sort_role = Qt::UserRole;
    /// The row's RunPicture, as a const pointer in a quintptr.
    static constexpr int picture_role = Qt::UserRole + 1;
    /// What a copy for a spreadsheet takes of a cell: a number (rows, the loads and the
    /// stiffness left in percent) as a number, a time as a date and time, any other cell
    /// as its text.
    static constexpr int copy_role = Qt::UserRole + 2;

    explicit OverviewModel(QObject* parent = nullptr);

    /// Replaces every row.
    void reset_rows(std::vector<OverviewRow> all);
    /// Replaces one row with its newer state.
    void update_row(std::size_t index, OverviewRow row);
    /// Adds rows at the end.
    void append_rows(std::vector<OverviewRow> more);
    /// Sets the times the running mark (`steady_ms`, the monotonic clock of grew_ms) and
    /// "s ago" (`wall_ms`, ms since 1970, the clock of file times) are counted from, and
    /// repaints the columns that show them.
    void set_now(std::int64_t steady_ms, std::int64_t wall_ms);

    const OverviewRow& row_at(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    std::int64_t now_ms() const { return now_ms_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QVariant display(const OverviewRow& row, int column) const;
    QVariant copy_value(const OverviewRow& row, int column) const;
    QVariant sort_key(const OverviewRow& row, int column) const;

    std::vector<OverviewRow> rows_;
    std::int64_t now_ms_ = 0;  ///< monotonic
    std::int64_t wall_ms_ = 0; ///< ms since 1970
};

/// Returns when a GRF file was last written, as the overview shows it: the time, and
/// how long ago while that is under a minute ("14:07:31 · 12 s ago"); a day other than
/// today's also shows its date. `now_ms` and `written_ms` are ms since 1970.
QString written_text(std::int64_t written_ms, std::int64_t now_ms);

/// Returns these rows and columns of a table (its header first) as tab-separated text, one
/// line a row, as spreadsheets paste it: each cell's copy_role, a number written in
/// `locale` (its decimal separator, no group separators), so that the spreadsheet of a
/// user with that locale takes it for a number. Tabs and line breaks inside a cell become
/// spaces, so a cell stays one cell. The percentages' headers say their unit.
QString tab_separated(const QAbstractItemModel& table, const std::vector<int>& rows,
                      const std::vector<int>& columns, QLocale locale);

} // namespace convdiag
