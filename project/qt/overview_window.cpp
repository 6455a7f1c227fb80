#include "project/qt/overview_window.h"

#include "base/qt/off_ui_thread.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/window/comparison_window.h"
#include "graphs/qt/window/graph_window.h"
#include "project/qt/overview_model.h"
#include "project/qt/run_end_panel.h"
#include "project/qt/run_picture_delegate.h"
#include "project/qt/texts.h"
#include "results/core/project_analyses.h"
#include "results/core/result_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace convdiag {
QString overview_title(const std::string& base, const std::string& project_order) {
    return from_utf8(texts::overview_title_before_path) + from_utf8(base) +
           from_utf8(texts::overview_title_before_project) + from_utf8(project_order);
}

ProjectOverviewWindow::ProjectOverviewWindow(std::string base, std::string project_order,
                                             std::string entity, Platform& platform,
                                             OpenLogFile open_log, QWidget* parent,
                                             const Clock& clock)
    : QWidget(parent, Qt::Window), base_(std::move(base)), project_order_(std::move(project_order)),
      platform_(platform), clock_(clock), open_log_(std::move(open_log)) {
    setObjectName("project_overview_window");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(overview_title(base_, project_order_));

    follow_ = new QCheckBox(from_utf8(texts::overview_follow));
    follow_->setObjectName("overview_follow_toggle");
    follow_->setToolTip(from_utf8(texts::overview_follow_tip));
    entity_ = new QComboBox;
    entity_->setObjectName("overview_entity_menu");
    entity_->addItems({"u", "phi"});
    entity_->setCurrentIndex(entity == "phi" ? 1 : 0);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(from_utf8(texts::overview_entity_label)));
    controls->addWidget(entity_);
    controls->addSpacing(12);
    controls->addWidget(follow_);
    controls->addSpacing(12);
    compare_ = new QPushButton(from_utf8(texts::overview_compare));
    compare_->setObjectName("overview_compare_button");
    compare_->setToolTip(from_utf8(texts::overview_compare_tip));
    compare_->setEnabled(false);
    controls->addWidget(compare_);
    controls->addStretch(1);

    info_line_ = new QLabel;
    info_line_->setObjectName("overview_info_line");
    info_line_->setWordWrap(true);
    info_line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info_line_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    info_line_->hide();

    model_ = new OverviewModel(this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(OverviewModel::sort_role);
    proxy_->setDynamicSortFilter(true);
    table_ = new QTableView;
    table_->setObjectName("overview_table");
    table_->setModel(proxy_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(-1, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl- and Shift-click choose the rows to compare, as in any table.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the table for the buttons and keep the rows chosen (the arrow
    // keys move in it): Ctrl+A, Shift+Tab and Space compare every row.
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(true);
    // Long type names wrap after a word inside the row's height.
    table_->setWordWrap(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ctrl+C and Enter are the table's own keys here (copy_chosen_rows, Graph #A).
    table_->installEventFilter(this);
    table_->setItemDelegateForColumn(OverviewModel::picture, new RunPictureDelegate(table_));
    table_->verticalHeader()->hide();
    // Fixed heights: the view need not measure 200 rows to lay them out.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(run_picture_height + 6);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    const QFontMetrics metrics = table_->fontMetrics();
    QFont bold_font = table_->font();
    bold_font.setBold(true);
    // The statuses and the running mark are bold.
    const QFontMetrics bold(bold_font);
    const int pad = 16;
    header->resizeSection(OverviewModel::type,
                          metrics.horizontalAdvance("Initial global geometrical") + pad);
    header->resizeSection(OverviewModel::name, metrics.horizontalAdvance("BEM 015 Stütze") + pad);
    header->resizeSection(OverviewModel::folder, metrics.horizontalAdvance("GLOB_IMP_0001") + pad);
    header->resizeSection(OverviewModel::rows, metrics.horizontalAdvance("100000") + pad);
    // A stiffness whose node changed is cut short; its tooltip gives it whole.
    for (const int column :
         {OverviewModel::applied, OverviewModel::converged, OverviewModel::stiffness})
        header->resizeSection(
            column, metrics.horizontalAdvance(from_utf8(texts::overview_columns[column])) + pad);
    header->resizeSection(OverviewModel::status,
                          bold.horizontalAdvance("refined at 87.5-99.5 %") + pad);
    header->resizeSection(OverviewModel::written,
                          bold.horizontalAdvance("00:00:00 · 59 s ago · running") + pad);
    header->resizeSection(OverviewModel::picture, run_picture_width + 8);

    auto* column = new QVBoxLayout(this);
    column->addLayout(controls);
    column->addWidget(info_line_);
    column->addWidget(table_, 1);
    run_ends_ = new RunEndPanel;
    column->addWidget(run_ends_);

    live_ = new LiveReads([this] { return start_read(); }, this);
    connect(live_, &LiveReads::polled, this, &ProjectOverviewWindow::poll);
    connect(follow_, &QCheckBox::toggled, this, &ProjectOverviewWindow::set_following);
    connect(entity_, &QComboBox::activated, this, [this] {
        // The rows shown are the other entity's until the new reading is in. Every GRF
        // file is read again for it by the next read, after the one in flight, so no
        // refresh of the old rows overlaps it.
        switching_entity_ = true;
        reopen_due_ = true;
        table_->setEnabled(false);
        setCursor(Qt::BusyCursor);
        live_->changed();
    });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        open_graph(proxy_->mapToSource(index).row(), false);
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { compare_->setEnabled(chosen_model_rows().size() >= 2); });
    connect(compare_, &QPushButton::clicked, this, [this] { compare_graphs(chosen_model_rows()); });
    connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = table_->indexAt(at);
        if (!index.isValid())
            return;
        QMenu* menu = row_menu(index);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(table_->viewport()->mapToGlobal(at));
    });

    reopen();
    const int width = header->length() + 2 * table_->frameWidth() + 24;
    resize(std::min(width, 1400), std::min(140 + 42 * std::max(model_->rowCount(), 5), 700) +
                                      run_ends_->sizeHint().height());
    follow_->setChecked(true);
}

ProjectOverviewWindow::~ProjectOverviewWindow() = default;

void ProjectOverviewWindow::reopen() {
    // The first reading runs on a worker thread, as every other read does, while the
    // windows keep answering.
    const std::string entity = to_utf8(entity_->currentText());
    std::optional<std::shared_ptr<ProjectWatch>> opened =
        run_off_ui_thread<std::shared_ptr<ProjectWatch>>(
            [base = base_, order = project_order_, entity] {
                auto watch = std::make_shared<ProjectWatch>(base, order, entity);
                watch->open();
                return watch;
            },
            from_utf8(texts::overview_reading) + overview_title(base_, project_order_));
    // The application quitting meanwhile leaves an empty overview behind.
    watch_ =
        opened ? std::move(*opened) : std::make_shared<ProjectWatch>(base_, project_order_, entity);
    set_now();
    std::vector<OverviewRow> rows = watch_->rows();
    model_->reset_rows(std::move(rows));
    set_now();
    show_info_error();
}

LiveReads::Read ProjectOverviewWindow::start_read() {
    if (reopen_due_) {
        reopen_due_ = false;
        return
            [this, base = base_, order = project_order_, entity = to_utf8(entity_->currentText())] {
                auto result = std::make_shared<OverviewRefresh>();
                try {
                    result->reopened = std::make_shared<ProjectWatch>(base, order, entity);
                    result->reopened->open();
                } catch (const std::exception& e) {
                    // open() keeps its failures in the rows; this is only memory running out.
                    result->reopened.reset();
                    result->info_error = e.what();
                }
                return LiveReads::HandOver([this, result] { reopen_done(*result); });
            };
    }
    return [this, watch = watch_, now = clock_.steady_ms()] {
        auto result = std::make_shared<OverviewRefresh>();
        try {
            result->changes = watch->refresh(now);
        } catch (const std::exception& e) {
            // refresh() keeps its failures in the rows; this is only memory running out.
            result->info_error = e.what();
        }
        const std::vector<OverviewRow>& rows = watch->rows();
        for (const std::size_t i : result->changes.changed)
            result->changed_rows.push_back(rows[i]);
        for (std::size_t i = rows.size() - result->changes.added; i < rows.size(); ++i)
            result->added_rows.push_back(rows[i]);
        if (result->info_error.empty())
            result->info_error = watch->info_error();
        return LiveReads::HandOver([this, result] { refresh_done(*result); });
    };
}

void ProjectOverviewWindow::set_now() {
    model_->set_now(clock_.steady_ms(), clock_.wall_ms());
}

void ProjectOverviewWindow::show_info_error() {
    const std::string& error = watch_->info_error();
    info_line_->setText(from_utf8(error));
    info_line_->setVisible(!error.empty());
}

void ProjectOverviewWindow::set_following(bool on) {
    live_->set_polling(on);
    if (on)
        poll();
    else if (!reopen_due_)
        live_->drop_pending(); // a refresh asked for while following is no longer due
}

void ProjectOverviewWindow::poll() {
    set_now();
    live_->changed();
}

void ProjectOverviewWindow::reopen_done(OverviewRefresh& result) {
    // Another entity chosen meanwhile: its reading follows, and this one is passed over.
    if (reopen_due_)
        return;
    switching_entity_ = false;
    if (result.reopened) {
        watch_ = std::move(result.reopened);
        set_now();
        model_->reset_rows(watch_->rows());
        set_now();
        show_info_error();
    } else {
        info_line_->setText(from_utf8(result.info_error));
        info_line_->setVisible(true);
    }
    table_->setEnabled(true);
    unsetCursor();
    emit refreshed();
}

void ProjectOverviewWindow::refresh_done(OverviewRefresh& result) {
    // The rows of the entity left behind: the reading for the new one follows.
    if (switching_entity_)
        return;
    for (std::size_t k = 0; k < result.changes.changed.size(); ++k)
        model_->update_row(result.changes.changed[k], std::move(result.changed_rows[k]));
    model_->append_rows(std::move(result.added_rows));
    info_line_->setText(from_utf8(result.info_error));
    info_line_->setVisible(!result.info_error.empty());
    set_now();
    run_ends_->observe(*model_, clock_.steady_ms(), clock_.wall_ms());
    emit refreshed();
}

// model_row is a row of the source model, not of the sorted view. A row out of range is ignored,
// including the -1 of an invalid index.
void ProjectOverviewWindow::open_graph(int model_row, bool step_graph) {
    if (model_row < 0 || model_row >= model_->rowCount())
        return;
    // Looked up again now, not taken from the row, which may be a poll behind: a graph
    // never shows a file that is no longer this analysis's own.
    const ProjectAnalysis a = locate_project_analysis(
        base_, project_order_, file_name_of(model_->row_at(model_row).summary.analysis.an_path));
    if (a.grf_path.empty()) {
        show_error_box(platform_, a.error);
        return;
    }
    // The graph is read while events are served, and the window may be closed meanwhile.
    // It is deleted only once no read is left, as this call and the view's double-click
    // that made it are still on the stack.
    const bool shown = isVisible();
    // Another graph can be asked for while the first is being read, so openings are counted: with
    // two nested the count goes 1, 2, 1, 0, and only the outermost call restores deletion on
    // close.
    ++graphs_opening_;
    setAttribute(Qt::WA_DeleteOnClose, false);
    try {
        open_graph_window({a.grf_path, step_graph ? GraphKind::step : GraphKind::force,
                           to_utf8(entity_->currentText()), project_order_, a.name},
                          platform_);
    } catch (const std::exception& e) {
        show_error_box(platform_, e.what());
    }
    if (--graphs_opening_ == 0) {
        setAttribute(Qt::WA_DeleteOnClose, true);
        // With the attribute off, a close only hid the window, so the deletion is made up for
        // here. Testing shown spares a window that was already hidden when the call began.
        if (shown && !isVisible())
            deleteLater();
    }
}

// Qt promises no order for the selected rows, so they are sorted by view row before the mapping.
// If view rows 4 and 1 show model rows 2 and 9, the result is {9, 2}, top to bottom.
std::vector<int> ProjectOverviewWindow::chosen_model_rows() const {
    QModelIndexList chosen = table_->selectionModel()->selectedRows();
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QModelIndex& index : chosen)
        rows.push_back(proxy_->mapToSource(index).row());
    return rows;
}

void ProjectOverviewWindow::copy_chosen_rows() {
    QModelIndexList chosen = table_->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return;
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    for (const QModelIndex& index : chosen)
        rows.push_back(index.row());
    // The columns as the user has arranged them; the picture has no text.
    const QHeaderView* header = table_->horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column != OverviewModel::picture && !header->isSectionHidden(column))
            columns.push_back(column);
    }
    platform_.copy_text(tab_separated(*proxy_, rows, columns, QLocale::system()));
}

bool ProjectOverviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            copy_chosen_rows();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            table_->currentIndex().isValid()) {
            // As a double-click on the row.
            open_graph(proxy_->mapToSource(table_->currentIndex()).row(), false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The minimum of two rows is kept by the button and the menu, not here: this skips rows out of
// range and gives up only when none is left.
void ProjectOverviewWindow::compare_graphs(const std::vector<int>& model_rows) {
    ComparisonRequest request;
    request.entity = to_utf8(entity_->currentText());
    request.project_order = project_order_;
    for (const int row : model_rows) {
        if (row < 0 || row >= model_->rowCount())
            continue;
        // Looked up again now, as for one graph: never a file that is no longer its own.
        const ProjectAnalysis a = locate_project_analysis(
            base_, project_order_, file_name_of(model_->row_at(row).summary.analysis.an_path));
        std::string name = a.name;
        if (name.empty())
            name = a.folder_name.empty() ? file_name_of(a.an_path) : a.folder_name;
        // Unlike in open_graph, a failed lookup does not end the call: the entry goes in with its
        // error text.
        request.files.push_back(
            {a.grf_path, std::move(name), std::string(analysis_type_text(a.type)), a.error});
    }
    if (request.files.empty())
        return;
    try {
        open_comparison_window(std::move(request), platform_);
    } catch (const std::exception& e) {
        show_error_box(platform_, e.what());
    }
}

QMenu* ProjectOverviewWindow::row_menu(const QModelIndex& view_index) {
    const int row = proxy_->mapToSource(view_index).row();
    auto* menu = new QMenu(this);
    menu->setObjectName("overview_row_menu");
    const AnalysisSummary summary = model_->row_at(row).summary;
    menu->addAction(from_utf8(texts::overview_graph_force), this,
                    [this, row] { open_graph(row, false); });
    menu->addAction(from_utf8(texts::overview_graph_step), this,
                    [this, row] { open_graph(row, true); });
    QAction* log = menu->addAction(from_utf8(texts::overview_open_log), this,
                                   [this, path = summary.analysis.log_path] {
                                       if (open_log_)
                                           open_log_(path);
                                   });
    log->setEnabled(!summary.analysis.log_path.empty() && open_log_ != nullptr);
    QAction* copy = menu->addAction(
        from_utf8(texts::overview_copy_grf_path), this,
        [this, path = summary.analysis.grf_path] { platform_.copy_text(from_utf8(path)); });
    copy->setEnabled(!summary.analysis.grf_path.empty());
    // Offered once two or more rows are chosen; a menu of one row stays as it was.
    const std::vector<int> chosen = chosen_model_rows();
    if (chosen.size() >= 2) {
        menu->addSeparator();
        QAction* compare = menu->addAction(from_utf8(texts::overview_compare), this,
                                           [this, chosen] { compare_graphs(chosen); });
        compare->setObjectName("overview_compare_action");
    }
    return menu;
}

// The window deletes itself when closed, so the returned pointer must not be used after that.
ProjectOverviewWindow* open_project_overview(const std::string& base,
                                             const std::string& project_order,
                                             const std::string& entity, Platform& platform,
                                             OpenLogFile open_log) {
    auto* window =
        new ProjectOverviewWindow(base, project_order, entity, platform, std::move(open_log));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace convdiag
