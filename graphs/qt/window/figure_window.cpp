#include "graphs/qt/window/figure_window.h"

#include "base/core/error.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "graphs/core/figure_name.h"
#include "graphs/qt/figure/data_cursor.h"
#include "graphs/qt/figure/figure_export.h"
#include "graphs/qt/figure/figure_plot.h"
#include "graphs/qt/figure/texts.h"
#include "graphs/qt/window/toolbar_icons.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace convdiag {

namespace {

int next_figure_number = 1;
/// Where the last figure was saved during this run: Save offers it again, as the user is
/// likely to keep a set of figures together. Nothing of it outlives the run.
QString last_save_folder;

/// Returns `value` with as many decimals as one pixel of `span` over `pixels` needs.
QString position_text(double value, double span, int pixels) {
    const double per_pixel = span / std::max(1, pixels);
    const int decimals =
        per_pixel > 0 ? std::clamp(static_cast<int>(std::ceil(-std::log10(per_pixel))), 0, 12) : 6;
    return QString::number(value, 'f', decimals).replace(QChar('-'), QChar(0x2212));
}

} // namespace

FigureWindow::FigureWindow(const FigureDescription& figure, Platform& platform,
                           PreparedPlot prepared)
    : QMainWindow(nullptr), platform_(platform), history_(home_view(figure)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // What the figure shows comes first, so that a taskbar that cuts the titles short still
    // tells the windows apart.
    const QString number =
        from_utf8(texts::figure_window_title) + QString::number(next_figure_number++);
    name_ = figure.name.empty() ? number : from_utf8(figure.name);
    setWindowTitle(figure.name.empty()
                       ? number
                       : name_ + from_utf8(texts::figure_window_title_separator) + number);

    // The plot and the status lines under it share the central widget, where the verdict's
    // wrapped height is known for the width it gets.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    plot_ = new FigurePlot(figure, central, std::move(prepared));
    column->addWidget(plot_, 1);
    setCentralWidget(central);
    cursor_ = new DataCursor(*plot_, [this] { return !panning() && !zooming(); });
    build_toolbar();
    build_status_lines();

    connect(plot_, &QCustomPlot::mouseMove, this, &FigureWindow::show_position);
    // A pan or zoom is complete once QCustomPlot has handled the release or the wheel.
    connect(plot_, &QCustomPlot::mouseRelease, this,
            [this] { QTimer::singleShot(0, this, [this] { record_view(false); }); });
    connect(plot_, &QCustomPlot::mouseWheel, this,
            [this] { QTimer::singleShot(0, this, [this] { record_view(true); }); });
    update_navigation();
}

FigureWindow::~FigureWindow() = default;

const CurveLayer& FigureWindow::curves() const {
    return plot_->curves();
}

const PointLabelLayer& FigureWindow::labels() const {
    return plot_->labels();
}

QString FigureWindow::figure_title() const {
    return plot_->title();
}

void FigureWindow::set_figure(const FigureDescription& figure, const FigureGrowth* growth,
                              std::vector<CurvePart> curves) {
    const bool at_home = view() == history_.home();
    plot_->set_figure(figure, growth, std::move(curves));
    // Home, and every step back to it, shows all the data there is now.
    history_.rehome(growth ? growth->home : home_view(figure));
    if (at_home)
        plot_->show_view(history_.home());
    else
        plot_->queue_replot();
}

void FigureWindow::set_point_index(std::shared_ptr<const PointIndex> points) {
    cursor_->set_points(std::move(points));
}

void FigureWindow::copy_figure() {
    try {
        platform_.copy_image(QImage::fromData(figure_file(*plot_, FigureFormat::png), "PNG"));
    } catch (const Error& e) {
        platform_.show_error(from_utf8(texts::figure_copy_error_title), from_utf8(e.what()));
    }
}

void FigureWindow::toggle_full_screen() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void FigureWindow::build_status_lines() {
    auto* lines = new QWidget(centralWidget());
    status_lines_ = lines;
    auto* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(0);
    status_label_ = new QLabel(lines);
    status_label_->setObjectName("follow_status_label");
    verdict_label_ = new QLabel(lines);
    verdict_label_->setObjectName("verdict_label");
    verdict_label_->setWordWrap(true);
    for (QLabel* label : {status_label_, verdict_label_}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long line (a comparison naming every file that failed) wraps within the
        // window's width and never widens the window: a path too long for a line is cut
        // at the window's edge.
        label->setWordWrap(true);
        label->setMinimumWidth(1);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(label);
    }
    // The status takes at most three lines; the whole text is its tooltip.
    status_label_->setMaximumHeight(3 * status_label_->fontMetrics().lineSpacing());
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(lines);
}

void FigureWindow::setVisible(bool visible) {
    // Sized once, when first shown: by then the status lines hold their first texts, and
    // the plot keeps the whole figure size above them wherever the screen has the room.
    if (visible && !fitted_) {
        fitted_ = true;
        fit_to_figure();
    }
    QMainWindow::setVisible(visible);
}

void FigureWindow::fit_to_figure() {
    const QSize figure = plot_->sizeHint();
    const int width = std::max(figure.width(), toolbar_->sizeHint().width());
    const int lines = status_lines_->hasHeightForWidth() ? status_lines_->heightForWidth(width)
                                                         : status_lines_->sizeHint().height();
    const int height = toolbar_->sizeHint().height() + figure.height() + lines;
    // The native window is made now, so that the platform knows its frame and the place it
    // gives a new window.
    winId();
    QScreen* screen = this->screen();
    const QWindow* handle = windowHandle();
    if (!screen || !handle) {
        resize(width, height);
        return;
    }
    const QRect free_area = screen->availableGeometry();
    const QMargins frame = handle->frameMargins();
    // A 1920x1080 laptop at 150 % leaves 672 logical pixels above its taskbar: the title
    // bar, toolbar, 600-pixel plot and status lines need more, and the verdict line would
    // fall below it. There the plot gives up the missing height, as if the window had been
    // made lower by hand; wherever the window fits, it keeps the whole figure size.
    QRect client(handle->geometry().topLeft(),
                 QSize(width, std::min(height, free_area.height() - frame.top() - frame.bottom())));
    // The place given to a new window (the next cascade step) may leave its lower part
    // below the free area; it then moves up, and left, as far as it must.
    const QRect outer = client.marginsAdded(frame);
    const int dx =
        std::max(std::min(0, free_area.right() - outer.right()), free_area.left() - outer.left());
    const int dy =
        std::max(std::min(0, free_area.bottom() - outer.bottom()), free_area.top() - outer.top());
    if (dx == 0 && dy == 0) {
        resize(client.size());
        return;
    }
    setGeometry(client.translated(dx, dy));
}

void FigureWindow::set_status(const QString& text) {
    status_label_->setText(text);
    status_label_->setToolTip(text);
}

QString FigureWindow::status() const {
    return status_label_->text();
}

void FigureWindow::set_verdict(const QString& text) {
    verdict_label_->setText(text);
}

QString FigureWindow::verdict() const {
    return verdict_label_->text();
}

void FigureWindow::build_toolbar() {
    auto* toolbar = addToolBar(from_utf8(texts::figure_window_title).trimmed());
    toolbar_ = toolbar;
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);

    auto add = [&](ToolbarIcon icon, std::string_view text, std::string_view tip,
                   QList<QKeySequence> keys) {
        QAction* action = toolbar->addAction(toolbar_icon(icon), from_utf8(text));
        action->setToolTip(from_utf8(tip));
        action->setShortcuts(keys);
        return action;
    };
    QAction* home =
        add(ToolbarIcon::home, texts::figure_home, texts::figure_home_tip,
            {QKeySequence(Qt::Key_H), QKeySequence(Qt::Key_R), QKeySequence(Qt::Key_Home)});
    back_action_ =
        add(ToolbarIcon::back, texts::figure_back, texts::figure_back_tip,
            {QKeySequence(Qt::Key_C), QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Backspace)});
    forward_action_ = add(ToolbarIcon::forward, texts::figure_forward, texts::figure_forward_tip,
                          {QKeySequence(Qt::Key_V), QKeySequence(Qt::Key_Right)});
    toolbar->addSeparator();
    pan_action_ =
        add(ToolbarIcon::pan, texts::figure_pan, texts::figure_pan_tip, {QKeySequence(Qt::Key_P)});
    zoom_action_ = add(ToolbarIcon::zoom, texts::figure_zoom, texts::figure_zoom_tip,
                       {QKeySequence(Qt::Key_O)});
    toolbar->addSeparator();
    QAction* save = add(ToolbarIcon::save, texts::figure_save, texts::figure_save_tip,
                        {QKeySequence(Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_S)});
    // For a calculation report: pasted, the figure is what Save writes.
    QAction* copy = toolbar->addAction(from_utf8(texts::figure_copy));
    copy->setObjectName("copy_action");
    copy->setToolTip(from_utf8(texts::figure_copy_tip));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    toolbar->addSeparator();
    // On at first: every point is labelled. With thousands of points the labels hide the
    // series; switched off, the curve shows.
    labels_action_ = toolbar->addAction(from_utf8(texts::figure_labels));
    labels_action_->setObjectName("labels_action");
    labels_action_->setToolTip(from_utf8(texts::figure_labels_tip));
    labels_action_->setShortcut(QKeySequence(Qt::Key_N));
    labels_action_->setCheckable(true);
    labels_action_->setChecked(true);
    // Off at first, so a request shows the file as it was when the button was pressed.
    follow_action_ = toolbar->addAction(from_utf8(texts::figure_follow));
    follow_action_->setObjectName("follow_file_action");
    follow_action_->setToolTip(from_utf8(texts::figure_follow_tip));
    // "w" for watching the file; "f" is the full-screen key of the plotting package whose
    // keys the figure windows follow.
    follow_action_->setShortcut(QKeySequence(Qt::Key_W));
    follow_action_->setCheckable(true);

    pan_action_->setCheckable(true);
    zoom_action_->setCheckable(true);
    auto* modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    modes->addAction(pan_action_);
    modes->addAction(zoom_action_);

    grid_action_ = new QAction(from_utf8(texts::figure_grid), this);
    grid_action_->setShortcut(QKeySequence(Qt::Key_G));
    addAction(grid_action_);
    // The rest of the plotting package's figure keys, which have no button.
    auto* close_action = new QAction(from_utf8(texts::figure_close), this);
    close_action->setShortcuts({QKeySequence(Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    addAction(close_action);
    auto* full_screen = new QAction(from_utf8(texts::figure_full_screen), this);
    full_screen->setShortcut(QKeySequence(Qt::Key_F));
    addAction(full_screen);
    auto* unpin = new QAction(from_utf8(texts::figure_unpin), this);
    unpin->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(unpin);

    // The mouse position, at the toolbar's right end.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    position_label_ = new QLabel(toolbar);
    position_label_->setObjectName("position_label");
    position_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    position_label_->setMinimumWidth(260);
    position_label_->setContentsMargins(0, 0, 8, 0);
    toolbar->addWidget(position_label_);
    // The keys without a button are told where the mouse rests between the buttons and the
    // position.
    toolbar->setToolTip(from_utf8(texts::figure_keys_tip));
    spacer->setToolTip(from_utf8(texts::figure_keys_tip));
    position_label_->setToolTip(from_utf8(texts::figure_keys_tip));

    connect(home, &QAction::triggered, this, &FigureWindow::go_home);
    connect(back_action_, &QAction::triggered, this, &FigureWindow::go_back);
    connect(forward_action_, &QAction::triggered, this, &FigureWindow::go_forward);
    connect(save, &QAction::triggered, this, &FigureWindow::choose_file_and_save);
    connect(grid_action_, &QAction::triggered, this, &FigureWindow::toggle_grid);
    connect(copy, &QAction::triggered, this, &FigureWindow::copy_figure);
    connect(close_action, &QAction::triggered, this, &QWidget::close);
    connect(full_screen, &QAction::triggered, this, &FigureWindow::toggle_full_screen);
    connect(unpin, &QAction::triggered, this, [this] { cursor_->unpin_all(); });
    connect(labels_action_, &QAction::toggled, this, &FigureWindow::show_labels);
    connect(pan_action_, &QAction::toggled, this, [this](bool on) {
        plot_->setInteraction(QCP::iRangeDrag, on);
        plot_->setCursor(on ? Qt::OpenHandCursor : zooming() ? Qt::CrossCursor : Qt::ArrowCursor);
    });
    connect(zoom_action_, &QAction::toggled, this, [this](bool on) {
        plot_->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
        plot_->setCursor(on ? Qt::CrossCursor : panning() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    });
}

QStringList FigureWindow::legend_texts() const {
    return plot_->legend_texts();
}

std::vector<bool> FigureWindow::legend_notes() const {
    return plot_->legend_notes();
}

bool FigureWindow::legend_shown() const {
    return plot_->legend_shown();
}

LegendLocation FigureWindow::legend_location() const {
    return plot_->legend_location();
}

bool FigureWindow::grid_shown() const {
    return plot_->grid_shown();
}

bool FigureWindow::panning() const {
    return pan_action_->isChecked();
}

bool FigureWindow::zooming() const {
    return zoom_action_->isChecked();
}

FigureView FigureWindow::view() const {
    return plot_->view();
}

void FigureWindow::record_view(bool from_wheel) {
    if (history_.record(view(), from_wheel))
        update_navigation();
}

void FigureWindow::show_view(const FigureView& view) {
    plot_->show_view(view);
    record_view(false);
}

void FigureWindow::go_home() {
    plot_->show_view(history_.go_home());
    update_navigation();
}

void FigureWindow::go_back() {
    if (const std::optional<FigureView> view = history_.back()) {
        plot_->show_view(*view);
        update_navigation();
    }
}

void FigureWindow::go_forward() {
    if (const std::optional<FigureView> view = history_.forward()) {
        plot_->show_view(*view);
        update_navigation();
    }
}

void FigureWindow::toggle_grid() {
    plot_->show_grid(!plot_->grid_shown());
}

bool FigureWindow::labels_shown() const {
    return plot_->labels_shown();
}

void FigureWindow::show_labels(bool on) {
    labels_action_->setChecked(on);
    plot_->show_labels(on);
}

void FigureWindow::update_navigation() {
    back_action_->setEnabled(can_go_back());
    forward_action_->setEnabled(can_go_forward());
}

void FigureWindow::show_position(QMouseEvent* event) {
    const QPointF pos = event->position();
    const QRect axes = plot_->axisRect()->rect();
    if (!axes.contains(pos.toPoint())) {
        position_label_->clear();
        return;
    }
    QCPAxis* x_axis = plot_->xAxis;
    QCPAxis* y_axis = plot_->yAxis;
    position_label_->setText(
        QStringLiteral("x=%1  y=%2")
            .arg(position_text(x_axis->pixelToCoord(pos.x()), x_axis->range().size(), axes.width()),
                 position_text(y_axis->pixelToCoord(pos.y()), y_axis->range().size(),
                               axes.height())));
}

void FigureWindow::choose_file_and_save() {
    const QString folder = last_save_folder.isEmpty() ? QDir::homePath() : last_save_folder;
    const QString suggested =
        QDir(folder).filePath(from_utf8(windows_file_name(to_utf8(name_), ".png")));
    const std::optional<SavePick> pick =
        platform_.pick_save_file(from_utf8(texts::figure_save_dialog_title), suggested,
                                 from_utf8(texts::figure_save_filters));
    if (!pick)
        return;
    // A name typed without an ending takes the one of the chosen file type.
    QString path = pick->path;
    const QRegularExpressionMatch ending = QRegularExpression(R"(\*(\.\w+))").match(pick->filter);
    if (QFileInfo(path).suffix().isEmpty() && ending.hasMatch())
        path += ending.captured(1);
    if (const std::optional<QString> error = save_figure(*plot_, path))
        platform_.show_error(from_utf8(texts::figure_save_error_title), *error);
    else
        last_save_folder = QFileInfo(path).absolutePath();
}

void present_figure(FigureWindow& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

FigureWindow* show_figure(const FigureDescription& figure, Platform& platform) {
    auto* window = new FigureWindow(figure, platform);
    present_figure(*window);
    return window;
}

} // namespace convdiag
