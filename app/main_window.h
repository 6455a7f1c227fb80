#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace convdiag {

class Platform;

/// The one main window. Its widgets are the system's state: the operations read the
/// entries and drop-downs when they run and write their results back. The widgets keep
/// the design's names, also as objectName, so tests and accessibility tools find them.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(Platform& platform, QWidget* parent = nullptr);

    Platform& platform;

    // Window state beside the widgets.
    QString current_subfolder_path; ///< analysis folder chosen last; no reset clears it
    QString current_scia_name;      ///< name inside SCIA Engineer of the selected graph file
    QStringList dropdown_values;    ///< working list behind the analysis drop-down

    // Rows 1 to 24, top to bottom.
    QLineEdit* version_entry = nullptr;
    QPushButton* registry_path_button = nullptr;
    QLineEdit* base_TEMP_entry = nullptr;
    QLineEdit* project_number_entry = nullptr;
    QPushButton* info_path_button = nullptr;
    QPushButton* project_overview_button = nullptr; ///< beside info_path_button
    QComboBox* dropdown_analysis_type_menu = nullptr;
    QPushButton* load_dropdown_button = nullptr;
    QComboBox* dropdown_menu = nullptr;
    QComboBox* grf_dropdown = nullptr;
    QLabel* scia_name_var = nullptr;
    QLineEdit* file_path_entry = nullptr;
    QComboBox* dropdown_graph_y_menu = nullptr;
    QPushButton* graph_force_button = nullptr;
    QPushButton* graph_step_button = nullptr;
    QLineEdit* log_path_entry = nullptr;
    QPushButton* raw_log_button = nullptr;
    QPushButton* log_help_button = nullptr;
    QLineEdit* global_log_path_entry = nullptr;
    QPushButton* global_log_button = nullptr;
    QPushButton* sm_log_help_button = nullptr;
    QPushButton* disclaimer_button = nullptr;
    QPushButton* release_note_button = nullptr;

    /// The widget that holds rows 1 to 24 ("rows"); it fills the window.
    QWidget* rows = nullptr;
    /// The scroll area around `rows` ("rows_scroll_area"), only once fit_within() found the
    /// rows too big for the room; null while they fit.
    QScrollArea* rows_scroll_area = nullptr;

    /// Keeps every row reachable in `room`, the inside of the window (its frame already
    /// taken off) that the screen leaves. Where the rows' natural size fits, nothing
    /// changes. Where it does not, the rows go into a scroll area (for good) and the window
    /// takes at most `room`. Returns whether the rows scroll.
    bool fit_within(QSize room);

  signals:
    /// The user closed the main window; the program ends even while other windows are open.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void build_rows(QVBoxLayout* column);
    void connect_handlers();
};

} // namespace convdiag
