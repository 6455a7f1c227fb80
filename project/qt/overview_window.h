#pragma once

#include "base/core/clock.h"
#include "base/qt/live_reads.h"
#include "project/core/project_watch.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class QComboBox;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QTableView;

namespace convdiag {

class Platform;
class OverviewModel;
class RunEndPanel;

/// Opens a file with its application, reporting a failure itself (the main window's
/// "Open the raw *.LOG file" operation).
using OpenLogFile = std::function<void(const std::string& path)>;

/// Returns the overview window's title: "Project overview - <base path>, project <N>".
QString overview_title(const std::string& base, const std::string& project_order);

/// What one refresh on the worker thread found, handed to the window.
struct OverviewRefresh {
    RefreshChanges changes;
    std::vector<OverviewRow> changed_rows; ///< in the order of changes.changed
    std::vector<OverviewRow> added_rows;
    std::string info_error;
    /// Set when the entity was switched: every file read again for the new one.
    std::shared_ptr<ProjectWatch> reopened;
};

/// Every analysis of one project at a glance: a sortable table of type, name, folder,
/// rows, applied and converged load, status, last written and a picture of the run, kept up to date
/// with the files while "Follow" is on. A double-click or Enter opens a row's Graph #A; its
/// context menu offers both graphs, the LOG file and the GRF path; Ctrl+C copies the
/// chosen rows for a spreadsheet. Not modal; each
/// window is independent of the main window and of other overviews, and deletes itself
/// when closed.
class ProjectOverviewWindow : public QWidget {
    Q_OBJECT

  public:
    /// Reads the project's analyses for the entity ("u" or "phi") and shows them. The
    /// running and quiet times are measured on `clock`'s monotonic clock, the times shown
    /// are its wall clock's; it must outlive the window (tests put their own here).
    ProjectOverviewWindow(std::string base, std::string project_order, std::string entity,
                          Platform& platform, OpenLogFile open_log = {}, QWidget* parent = nullptr,
                          const Clock& clock = system_clock());
    ~ProjectOverviewWindow() override;

    OverviewModel* model() const { return model_; }
    QSortFilterProxyModel* proxy() const { return proxy_; }
    QTableView* table() const { return table_; }
    QCheckBox* follow_toggle() const { return follow_; }
    QComboBox* entity_menu() const { return entity_; }
    QLabel* info_line() const { return info_line_; }
    /// The events list of the runs that ended while following, below the table.
    RunEndPanel* run_ends() const { return run_ends_; }
    QPushButton* compare_button() const { return compare_; }

    /// The context menu of a row of the view (a proxy index): "Graph #A", "Graph #B",
    /// "Open the raw *.LOG file", "Copy the GRF path". The caller owns it.
    QMenu* row_menu(const QModelIndex& view_index);

    /// Opens the graph of the analysis in a row of the model, titled with the project
    /// order and its name as the main window titles it; a failure shows the error box.
    void open_graph(int model_row, bool step_graph);

    /// Returns the model rows of the rows chosen in the view, in the view's order.
    std::vector<int> chosen_model_rows() const;

    /// Puts the chosen rows, in the view's order and with the headers of the columns shown
    /// (the picture left out), on the clipboard as tab-separated text for a spreadsheet,
    /// its numbers in the system's locale (Ctrl+C in the table). Nothing when none is chosen.
    void copy_chosen_rows();

    /// Opens one figure with the Graph #A curves of these rows of the model, each
    /// analysis looked up again as open_graph does; one whose file is missing is named in
    /// the figure's status line. A failure to open shows the error box.
    void compare_graphs(const std::vector<int>& model_rows);

  signals:
    /// A refresh has finished and its changes are shown.
    void refreshed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reopen();
    void poll();
    LiveReads::Read start_read();
    void refresh_done(OverviewRefresh& result);
    void reopen_done(OverviewRefresh& result);
    void show_info_error();
    void set_following(bool on);

    void set_now();

    std::string base_, project_order_;
    Platform& platform_;
    const Clock& clock_;
    OpenLogFile open_log_;
    std::shared_ptr<ProjectWatch> watch_; ///< shared with a refresh in flight
    OverviewModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QTableView* table_ = nullptr;
    QCheckBox* follow_ = nullptr;
    QComboBox* entity_ = nullptr;
    QLabel* info_line_ = nullptr;
    RunEndPanel* run_ends_ = nullptr;
    QPushButton* compare_ = nullptr;
    /// The refreshes while following and the readings for another entity, one at a time.
    LiveReads* live_ = nullptr;
    /// The next read reads every file again, for the entity chosen last.
    bool reopen_due_ = false;
    bool switching_entity_ = false; ///< the new entity's rows are being read
    int graphs_opening_ = 0;        ///< graphs being read; the window is not deleted meanwhile
};

/// Opens a project overview window and shows it.
ProjectOverviewWindow* open_project_overview(const std::string& base,
                                             const std::string& project_order,
                                             const std::string& entity, Platform& platform,
                                             OpenLogFile open_log = {});

} // namespace convdiag
