#include "app/main_window.h"

#include "app/analysis_list.h"
#include "app/file_drop.h"
#include "app/file_selection.h"
#include "app/graph_handlers.h"
#include "app/log_files.h"
#include "app/overview_handlers.h"
#include "app/registry_path.h"
#include "app/texts.h"
#include "app/window_operations.h"
#include "base/core/texts.h"
#include "base/qt/qt_text.h"
#include "logs/qt/log_help_window.h"
#include "results/core/result_tree.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace convdiag {
namespace {

constexpr int item_padding = 5;

/// One item of a row and whether it has the 5-pixel space to its left and right.
struct RowItem {
    QWidget* widget;
    bool padded = false;
};

/// Width of `chars` average characters of the widget's font, as entry widths are given.
int char_width(const QWidget* widget, int chars) {
    return widget->fontMetrics().averageCharWidth() * chars;
}

QLineEdit* make_entry(const char* name, int chars, std::string_view text = {}) {
    auto* entry = new QLineEdit(from_utf8(text));
    entry->setObjectName(name);
    // The frame and the text margins come on top of the characters.
    entry->setFixedWidth(char_width(entry, chars) +
                         2 * entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    return entry;
}

QComboBox* make_dropdown(const char* name, int chars) {
    auto* dropdown = new QComboBox;
    dropdown->setObjectName(name);
    dropdown->setEditable(false);
    // Measured like the entries, in average characters, with the style's frame and arrow
    // around them. QComboBox's own minimum contents length counts the widest letter and
    // leaves room for an icon, which made a 50-character list wider than a 70-character
    // entry.
    QStyleOptionComboBox option;
    option.initFrom(dropdown);
    option.editable = false;
    const QSize text(char_width(dropdown, chars), dropdown->fontMetrics().height());
    dropdown->setFixedWidth(
        dropdown->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, dropdown).width());
    return dropdown;
}

QPushButton* make_button(const char* name, std::string_view text) {
    auto* button = new QPushButton(from_utf8(text));
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel* make_label(std::string_view text) {
    return new QLabel(from_utf8(text));
}

} // namespace

MainWindow::MainWindow(Platform& platform_, QWidget* parent)
    : QWidget(parent), platform(platform_) {
    setObjectName("main_window");
    setWindowTitle(from_utf8(texts::main_window_title));
    // The rows stand in a widget of their own that fills the window, so that a screen too
    // small for them can put them in a scroll area without changing them.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    rows = new QWidget(this);
    rows->setObjectName("rows");
    frame->addWidget(rows);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_rows(column);
    connect_handlers();
    // A GRF file or a folder dropped anywhere on the window (file_drop.h).
    setAcceptDrops(true);
}

bool MainWindow::fit_within(QSize room) {
    if (rows_scroll_area)
        return true;
    const QSize natural = rows->sizeHint();
    if (natural.width() <= room.width() && natural.height() <= room.height())
        return false;
    // On a small or strongly scaled screen (1920x1080 at 150 % leaves 1280x672 logical
    // pixels above the taskbar) the last rows would fall below it. The rows keep their
    // sizes and spacing and scroll instead; the window fills the room it has.
    auto* frame = static_cast<QVBoxLayout*>(layout());
    frame->removeWidget(rows);
    rows_scroll_area = new QScrollArea(this);
    rows_scroll_area->setObjectName("rows_scroll_area");
    rows_scroll_area->setFrameShape(QFrame::NoFrame);
    rows_scroll_area->setWidgetResizable(true);
    rows_scroll_area->setWidget(rows);
    frame->addWidget(rows_scroll_area);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rows_scroll_area);
    const bool too_narrow = natural.width() > room.width();
    const bool too_low = natural.height() > room.height();
    resize(std::min(natural.width() + (too_low ? bar : 0), room.width()),
           std::min(natural.height() + (too_narrow ? bar : 0), room.height()));
    return true;
}

void MainWindow::build_rows(QVBoxLayout* column) {
    // Every row is centred; its spacing stands both above and below it, so two rows are
    // apart by the sum of their spacings.
    auto add_row = [column](int spacing, std::initializer_list<RowItem> items) {
        column->addSpacing(spacing);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch(1);
        for (const RowItem& item : items) {
            if (item.padded)
                row->addSpacing(item_padding);
            row->addWidget(item.widget);
            if (item.padded)
                row->addSpacing(item_padding);
        }
        row->addStretch(1);
        column->addLayout(row);
        column->addSpacing(spacing);
    };
    auto add_separator = [this, column](int spacing) {
        auto* line = new QFrame(rows);
        line->setObjectName("separator");
        line->setFrameShape(QFrame::NoFrame);
        line->setFixedHeight(2);
        line->setFocusPolicy(Qt::NoFocus);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, Qt::black);
        line->setPalette(palette);
        column->addSpacing(spacing);
        column->addWidget(line);
        column->addSpacing(spacing);
    };

    version_entry = make_entry("version_entry", 20, texts::version_default);
    add_row(5, {{make_label(texts::version_label), true}, {version_entry}});

    registry_path_button = make_button("registry_path_button", texts::registry_path_button);
    base_TEMP_entry = make_entry("base_TEMP_entry", 70, texts::base_temp_default);
    add_row(5, {{registry_path_button, true}, {base_TEMP_entry}});

    project_number_entry = make_entry("project_number_entry", 5, texts::project_default);
    add_row(5, {{make_label(texts::project_label), true}, {project_number_entry}});

    info_path_button = make_button("info_path_button", texts::info_path_button);
    project_overview_button = make_button("project_overview_button", "Project overview");
    add_row(5, {{info_path_button}, {project_overview_button, true}});

    dropdown_analysis_type_menu = make_dropdown("dropdown_analysis_type_menu", 50);
    for (AnalysisType type : {AnalysisType::nonlinear_stability_initial_state,
                              AnalysisType::nonlinear_analysis, AnalysisType::initial_imperfection})
        dropdown_analysis_type_menu->addItem(from_utf8(analysis_type_text(type)));
    dropdown_analysis_type_menu->setCurrentIndex(0);
    add_row(5, {{make_label(texts::analysis_type_label), true}, {dropdown_analysis_type_menu}});

    load_dropdown_button = make_button("load_dropdown_button", texts::load_dropdown_button);
    add_row(5, {{load_dropdown_button}});

    dropdown_menu = make_dropdown("dropdown_menu", 50);
    add_row(2, {{dropdown_menu}});

    grf_dropdown = make_dropdown("grf_dropdown", 50);
    add_row(2, {{make_label(texts::graph_to_plot_label), true}, {grf_dropdown}});

    scia_name_var = new QLabel;
    scia_name_var->setObjectName("scia_name_var");
    QFont name_font = font();
    name_font.setPointSize(9);
    name_font.setBold(true);
    scia_name_var->setFont(name_font);
    add_row(2, {{make_label(texts::scia_name_label), true}, {scia_name_var}});

    add_separator(10);

    add_row(2, {{make_label(texts::file_path_label)}});
    file_path_entry = make_entry("file_path_entry", 150);
    add_row(2, {{file_path_entry}});

    dropdown_graph_y_menu = make_dropdown("dropdown_graph_y_menu", 5);
    dropdown_graph_y_menu->addItems({"u", "phi"});
    dropdown_graph_y_menu->setCurrentIndex(0);
    add_row(2, {{make_label(texts::entity_label), true}, {dropdown_graph_y_menu}});

    graph_force_button = make_button("graph_force_button", texts::graph_force_button);
    graph_step_button = make_button("graph_step_button", texts::graph_step_button);
    add_row(5, {{graph_force_button, true}, {graph_step_button, true}});

    add_separator(10);

    add_row(2, {{make_label(texts::log_path_label)}});
    log_path_entry = make_entry("log_path_entry", 150);
    add_row(2, {{log_path_entry}});

    raw_log_button = make_button("raw_log_button", texts::raw_log_button);
    log_help_button = make_button("log_help_button", texts::log_help_button);
    add_row(5, {{raw_log_button, true}, {log_help_button, true}});

    add_separator(10);

    add_row(2, {{make_label(texts::global_log_path_label)}});
    global_log_path_entry = make_entry("global_log_path_entry", 150);
    add_row(2, {{global_log_path_entry}});

    global_log_button = make_button("global_log_button", texts::global_log_button);
    sm_log_help_button = make_button("sm_log_help_button", texts::sm_log_help_button);
    add_row(5, {{global_log_button, true}, {sm_log_help_button, true}});

    add_separator(10);

    disclaimer_button = make_button("disclaimer_button", texts::disclaimer_button);
    release_note_button = make_button("release_note_button", texts::release_note_button);
    add_row(5, {{disclaimer_button, true}, {release_note_button, true}});

    // A taller window keeps every row at its spacing; the extra height goes below the last.
    column->addStretch(1);
}

void MainWindow::connect_handlers() {
    // Any key released in these entries (arrows and Shift too) makes the derived fields
    // stale, so it empties them.
    for (QLineEdit* entry : {version_entry, base_TEMP_entry, project_number_entry})
        entry->installEventFilter(this);
    // An entry would take a dragged file as text ("file:///..."); a dragged file is the
    // window's, wherever it is dropped.
    for (QLineEdit* entry : {file_path_entry, log_path_entry, global_log_path_entry})
        entry->installEventFilter(this);

    // activated, not currentIndexChanged: only a user's choice runs a handler, never a
    // value the program sets.
    connect(dropdown_analysis_type_menu, &QComboBox::activated, this,
            [this] { on_analysis_type_change(*this); });
    connect(dropdown_menu, &QComboBox::activated, this, [this] { on_dropdown_change(*this); });
    connect(grf_dropdown, &QComboBox::activated, this, [this] { on_grf_dropdown_change(*this); });

    connect(registry_path_button, &QPushButton::clicked, this,
            [this] { get_registry_path(*this); });
    connect(load_dropdown_button, &QPushButton::clicked, this,
            [this] { populate_dropdown(*this); });

    connect(info_path_button, &QPushButton::clicked, this, [this] { plot_info_path(*this); });
    connect(project_overview_button, &QPushButton::clicked, this,
            [this] { open_project_overview_from_ui(*this); });
    connect(disclaimer_button, &QPushButton::clicked, this, [this] { plot_disclaimer(*this); });

    connect(raw_log_button, &QPushButton::clicked, this,
            [this] { see_raw_log_file_from_ui(*this); });
    connect(global_log_button, &QPushButton::clicked, this,
            [this] { see_global_log_file_from_ui(*this); });
    connect(log_help_button, &QPushButton::clicked, this, [this] { plot_LOG_help(*this); });
    connect(sm_log_help_button, &QPushButton::clicked, this, [this] { plot_sm_LOG_help(*this); });
    connect(release_note_button, &QPushButton::clicked, this, [this] { plot_release_note(*this); });
    connect(graph_force_button, &QPushButton::clicked, this,
            [this] { generate_graph_force_from_ui(*this); });
    connect(graph_step_button, &QPushButton::clicked, this,
            [this] { generate_graph_step_from_ui(*this); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        static_cast<QDropEvent*>(event)->mimeData()->hasUrls()) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (type == QEvent::Drop)
            dropEvent(drop);
        else
            answer_drag(*drop);
        return true;
    }
    if (event->type() == QEvent::KeyRelease &&
        (watched == version_entry || watched == base_TEMP_entry || watched == project_number_entry))
        reset_ui(*this);
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    answer_drag(*event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    answer_drag(*event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!answer_drag(*event))
        return;
    if (const std::optional<DroppedPath> dropped = dropped_path(event->mimeData()))
        take_dropped_path(*this, *dropped);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace convdiag
