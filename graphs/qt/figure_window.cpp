#include "graphs/qt/figure_window.h"

#include "base/core/texts.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/axis_map.h"
#include "graphs/qt/axis_ticker.h"
#include "graphs/qt/figure_legend.h"
#include "graphs/qt/figure_style.h"
#include "graphs/qt/point_labels.h"
#include "graphs/qt/series_curve.h"
#include "graphs/qt/toolbar_icons.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace convdiag {

/// The plot of a figure window: sized in inches at the figure resolution, with the axes
/// kept at fixed fractions of the figure (more only when tick labels need it).
class FigureCanvas : public QCustomPlot {
  public:
    FigureCanvas(QSize figure_size, QWidget* parent)
        : QCustomPlot(parent), figure_size_(figure_size) {}

    QSize sizeHint() const override { return figure_size_; }

    /// Keeps the axes at their fractions of `size` and as many tick intervals as fit.
    void follow_size(QSize size) {
        using namespace figure_style;
        const double w = size.width(), h = size.height();
        axisRect()->setMinimumMargins(QMargins(qRound(axes_left * w), qRound((1 - axes_top) * h),
                                               qRound((1 - axes_right) * w),
                                               qRound(axes_bottom * h)));
        // A tick label is about three font sizes wide and two high; never more than nine
        // intervals.
        const double text_px = text_pt * pixels_per_point;
        const double axes_w = (axes_right - axes_left) * w, axes_h = (axes_top - axes_bottom) * h;
        xAxis->ticker()->setTickCount(std::clamp(static_cast<int>(axes_w / (3 * text_px)), 1, 9));
        yAxis->ticker()->setTickCount(std::clamp(static_cast<int>(axes_h / (2 * text_px)), 1, 9));
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        follow_size(event->size());
        QCustomPlot::resizeEvent(event);
    }

  private:
    QSize figure_size_;
};

namespace {

int next_figure_number = 1;

/// Returns `value` with as many decimals as one pixel of `span` over `pixels` needs.
QString position_text(double value, double span, int pixels) {
    const double per_pixel = span / std::max(1, pixels);
    const int decimals =
        per_pixel > 0 ? std::clamp(static_cast<int>(std::ceil(-std::log10(per_pixel))), 0, 12) : 6;
    return QString::number(value, 'f', decimals).replace(QChar('-'), QChar(0x2212));
}

void style_axis(QCPAxis* axis, double px_per_pt) {
    using namespace figure_style;
    const QPen line(Qt::black, std::max(1.0, std::round(axis_line_pt * px_per_pt)));
    axis->setBasePen(line);
    axis->setTickPen(line);
    axis->setTickLengthIn(0);
    axis->setTickLengthOut(qRound(tick_length_pt * px_per_pt));
    axis->setSubTicks(false);
    axis->setTickLabelFont(font(text_pt, *axis->parentPlot()));
    axis->setTickLabelColor(Qt::black);
    axis->setTickLabelPadding(qRound(tick_pad_pt * px_per_pt));
    axis->setLabelFont(font(text_pt, *axis->parentPlot()));
    axis->setLabelColor(Qt::black);
    axis->setLabelPadding(qRound(label_pad_pt * px_per_pt));
    const QPen grid(grid_colour, std::max(1.0, std::round(grid_line_pt * px_per_pt)));
    axis->grid()->setPen(grid);
    axis->grid()->setZeroLinePen(grid);
    axis->grid()->setSubGridVisible(false);
}

} // namespace

FigureWindow::FigureWindow(const FigureDescription& figure, Platform& platform)
    : QMainWindow(nullptr), platform_(platform) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(from_utf8(texts::figure_window_title) + QString::number(next_figure_number++));
    title_ = from_utf8(figure.title);

    const QSize size(qRound(figure.width_in * figure_style::figure_dpi),
                     qRound(figure.height_in * figure_style::figure_dpi));
    // The plot and the status lines under it share the central widget, where the verdict's
    // wrapped height is known for the width it gets.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    canvas_ = new FigureCanvas(size, central);
    column->addWidget(canvas_, 1);
    setCentralWidget(central);
    build_plot(figure);
    build_toolbar();
    build_status_lines();

    const FigureView home = home_view(figure);
    history_ = {home};
    apply_view(home);
    update_navigation();
}

FigureWindow::~FigureWindow() = default;

QCustomPlot* FigureWindow::plot() const {
    return canvas_;
}

void FigureWindow::build_plot(const FigureDescription& figure) {
    QCustomPlot* plot = canvas_;
    const double px_per_pt = figure_style::pixels_per_point;
    axes_ = plot->axisRect();

    plot->setBackground(Qt::white);
    plot->setAutoAddPlottableToLegend(false);
    plot->setNoAntialiasingOnDrag(true);
    plot->setPlottingHint(QCP::phCacheLabels, true);
    plot->setInteraction(QCP::iRangeZoom, true);
    axes_->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    axes_->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    axes_->setBackground(Qt::white);
    QCPSelectionRect* zoom_rect = plot->selectionRect();
    zoom_rect->setPen(QPen(Qt::black, 1, Qt::DashLine));
    zoom_rect->setBrush(Qt::NoBrush);

    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
        axis->setTicker(QSharedPointer<AxisTicker>::create());
        style_axis(axis, px_per_pt);
    }
    // The frame's other two sides, without ticks.
    for (QCPAxis* axis : {plot->xAxis2, plot->yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->setBasePen(plot->xAxis->basePen());
        axis->grid()->setVisible(false);
    }
    canvas_->follow_size(canvas_->sizeHint());
    plot->xAxis->setLabel(from_utf8(figure.x_label));
    plot->yAxis->setLabel(from_utf8(figure.y_label));

    // Labels stand above the lines and below the frame and legend.
    plot->addLayer("labels", plot->layer("main"), QCustomPlot::limAbove);

    auto* title = new QCPItemText(plot);
    title->setLayer("axes");
    title->setClipToAxisRect(false);
    title->position->setType(QCPItemPosition::ptAxisRectRatio);
    title->position->setAxisRect(axes_);
    title->position->setCoords(0.5, 0);
    title->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    title->setPadding(QMargins(0, 0, 0, qRound(figure_style::title_pad_pt * px_per_pt)));
    title->setFont(figure_style::font(figure_style::title_pt, *plot));
    title->setColor(Qt::black);
    title->setText(title_);

    // Our own legend takes the default one's place, placed freely by place_legend().
    QCPLayoutInset* inset = axes_->insetLayout();
    inset->remove(plot->legend);
    inset->setMargins(QMargins(0, 0, 0, 0));
    legend_ = new FigureLegend(px_per_pt, figure_style::font(figure_style::text_pt, *plot));
    inset->addElement(legend_, Qt::AlignRight | Qt::AlignTop);
    inset->setInsetPlacement(0, QCPLayoutInset::ipFree);
    legend_->setLayer("legend");
    plot->legend = legend_;
    draw_content(figure);

    connect(plot, &QCustomPlot::afterLayout, this, &FigureWindow::place_legend);
    connect(plot, &QCustomPlot::mouseMove, this, &FigureWindow::show_position);
    // A pan or zoom is complete once QCustomPlot has handled the release or the wheel.
    connect(plot, &QCustomPlot::mouseRelease, this,
            [this] { QTimer::singleShot(0, this, [this] { record_view(false); }); });
    connect(plot, &QCustomPlot::mouseWheel, this,
            [this] { QTimer::singleShot(0, this, [this] { record_view(true); }); });
}

/// Creates the series, point labels and legend rows of `figure` in place of any drawn before.
void FigureWindow::draw_content(const FigureDescription& figure) {
    for (SeriesCurve* curve : curves_)
        canvas_->removePlottable(curve);
    curves_.clear();
    for (const SeriesPart& part : figure.parts)
        curves_.push_back(new SeriesCurve(canvas_->xAxis, canvas_->yAxis, part));
    delete labels_;
    labels_ = new PointLabelLayer(axes_, figure.labels);
    labels_->setLayer("labels");
    labels_->setVisible(labels_shown());
    legend_->clearItems();
    const double px_per_pt = figure_style::pixels_per_point;
    for (const LegendEntry& entry : figure.legend)
        legend_->addItem(new LegendRow(legend_, entry, px_per_pt));
    legend_->setVisible(!figure.legend.empty());
    // New points and labels: the legend looks again for where it hides least.
    placed_for_axes_ = QRect();
}

void FigureWindow::set_figure(const FigureDescription& figure) {
    const FigureView old_home = history_.front();
    const bool at_home = view() == old_home;
    draw_content(figure);
    const FigureView new_home = home_view(figure);
    // Home, and every step back to it, shows all the data there is now.
    for (FigureView& v : history_)
        if (v == old_home)
            v = new_home;
    if (at_home)
        apply_view(new_home);
    else
        canvas_->replot(QCustomPlot::rpQueuedReplot);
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
        layout->addWidget(label);
    }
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
    const QSize figure = canvas_->sizeHint();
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

    connect(home, &QAction::triggered, this, &FigureWindow::go_home);
    connect(back_action_, &QAction::triggered, this, &FigureWindow::go_back);
    connect(forward_action_, &QAction::triggered, this, &FigureWindow::go_forward);
    connect(save, &QAction::triggered, this, &FigureWindow::choose_file_and_save);
    connect(grid_action_, &QAction::triggered, this, &FigureWindow::toggle_grid);
    connect(labels_action_, &QAction::toggled, this, &FigureWindow::show_labels);
    connect(pan_action_, &QAction::toggled, this, [this](bool on) {
        canvas_->setInteraction(QCP::iRangeDrag, on);
        canvas_->setCursor(on ? Qt::OpenHandCursor : zooming() ? Qt::CrossCursor : Qt::ArrowCursor);
    });
    connect(zoom_action_, &QAction::toggled, this, [this](bool on) {
        canvas_->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
        canvas_->setCursor(on ? Qt::CrossCursor : panning() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    });
}

QStringList FigureWindow::legend_texts() const {
    QStringList texts;
    for (int i = 0; i < legend_->itemCount(); ++i)
        texts.push_back(static_cast<LegendRow*>(legend_->item(i))->text());
    return texts;
}

std::vector<bool> FigureWindow::legend_notes() const {
    std::vector<bool> notes;
    for (int i = 0; i < legend_->itemCount(); ++i)
        notes.push_back(static_cast<LegendRow*>(legend_->item(i))->is_note());
    return notes;
}

bool FigureWindow::legend_shown() const {
    return legend_->visible();
}

bool FigureWindow::grid_shown() const {
    return canvas_->xAxis->grid()->visible();
}

bool FigureWindow::panning() const {
    return pan_action_->isChecked();
}

bool FigureWindow::zooming() const {
    return zoom_action_->isChecked();
}

FigureView FigureWindow::view() const {
    const QCPRange x = canvas_->xAxis->range(), y = canvas_->yAxis->range();
    return {x.lower, x.upper, y.lower, y.upper};
}

void FigureWindow::apply_view(const FigureView& view) {
    canvas_->xAxis->setRange(view.x_lower, view.x_upper);
    canvas_->yAxis->setRange(view.y_lower, view.y_upper);
    canvas_->replot(QCustomPlot::rpQueuedReplot);
}

void FigureWindow::record_view(bool from_wheel) {
    const FigureView current = view();
    if (current == history_[history_index_])
        return;
    // A run of wheel steps is one view to go back from.
    if (from_wheel && last_from_wheel_ && history_index_ > 0 && can_go_forward() == false) {
        history_[history_index_] = current;
    } else {
        history_.resize(history_index_ + 1);
        history_.push_back(current);
        ++history_index_;
    }
    last_from_wheel_ = from_wheel;
    update_navigation();
}

void FigureWindow::show_view(const FigureView& view) {
    apply_view(view);
    record_view(false);
}

void FigureWindow::go_home() {
    // Home is a new view of its own, so Back returns to where the user was.
    show_view(history_.front());
}

void FigureWindow::go_back() {
    if (!can_go_back())
        return;
    --history_index_;
    last_from_wheel_ = false;
    apply_view(history_[history_index_]);
    update_navigation();
}

void FigureWindow::go_forward() {
    if (!can_go_forward())
        return;
    ++history_index_;
    last_from_wheel_ = false;
    apply_view(history_[history_index_]);
    update_navigation();
}

void FigureWindow::toggle_grid() {
    const bool on = !grid_shown();
    canvas_->xAxis->grid()->setVisible(on);
    canvas_->yAxis->grid()->setVisible(on);
    canvas_->replot(QCustomPlot::rpQueuedReplot);
}

bool FigureWindow::labels_shown() const {
    return labels_action_ == nullptr || labels_action_->isChecked();
}

void FigureWindow::show_labels(bool on) {
    labels_action_->setChecked(on);
    labels_->setVisible(on);
    // Hidden labels no longer keep the legend away.
    placed_for_axes_ = QRect();
    canvas_->replot(QCustomPlot::rpQueuedReplot);
}

void FigureWindow::update_navigation() {
    back_action_->setEnabled(can_go_back());
    forward_action_->setEnabled(can_go_forward());
}

void FigureWindow::place_legend() {
    if (!legend_->visible())
        return;
    const QRect axes = axes_->rect();
    const FigureView current = view();
    if (axes == placed_for_axes_ && current == placed_for_view_)
        return;
    placed_for_axes_ = axes;
    placed_for_view_ = current;

    const QSize size = legend_->minimumOuterSizeHint();
    const QRectF area(axes);
    const AxisMap x_axis(*canvas_->xAxis);
    const AxisMap y_axis(*canvas_->yAxis);
    content_.lines.resize(curves_.size());
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        std::vector<PixelPoint>& line = content_.lines[i];
        line.clear();
        const QSharedPointer<QCPCurveDataContainer> points = curves_[i]->data();
        line.reserve(static_cast<std::size_t>(points->size()));
        for (auto it = points->constBegin(); it != points->constEnd(); ++it)
            line.push_back({x_axis(it->key), y_axis(it->value)});
    }
    content_.labels.clear();
    if (labels_->visible())
        labels_->text_boxes(area, content_.labels);

    const double pad =
        figure_style::legend_axes_pad * figure_style::text_pt * figure_style::pixels_per_point;
    const LegendPlacement placement =
        best_legend_placement({area.left(), area.top(), area.right(), area.bottom()}, size.width(),
                              size.height(), pad, content_);
    legend_location_ = placement.location;
    const PixelBox& box = placement.box;
    QCPLayoutInset* inset = axes_->insetLayout();
    inset->setInsetRect(0, QRectF((box.left - area.left()) / area.width(),
                                  (box.top - area.top()) / area.height(),
                                  box.width() / area.width(), box.height() / area.height()));
    inset->update(QCPLayoutElement::upLayout);
}

void FigureWindow::show_position(QMouseEvent* event) {
    const QPointF pos = event->position();
    const QRect axes = axes_->rect();
    if (!axes.contains(pos.toPoint())) {
        position_label_->clear();
        return;
    }
    QCPAxis* x_axis = canvas_->xAxis;
    QCPAxis* y_axis = canvas_->yAxis;
    position_label_->setText(
        QStringLiteral("x=%1  y=%2")
            .arg(position_text(x_axis->pixelToCoord(pos.x()), x_axis->range().size(), axes.width()),
                 position_text(y_axis->pixelToCoord(pos.y()), y_axis->range().size(),
                               axes.height())));
}

void FigureWindow::choose_file_and_save() {
    const QString suggested =
        QDir(QDir::homePath()).filePath(windowTitle().replace(QChar(' '), QChar('_')) + ".png");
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
    if (const std::optional<QString> error = save_figure(*this, path))
        platform_.show_error(from_utf8(texts::figure_save_error_title), *error);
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

std::optional<QString> save_figure(FigureWindow& window, const QString& path) {
    QCustomPlot* plot = window.plot();
    QString target = path;
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty()) {
        target += ".png";
        suffix = "png";
    }
    // The layout must match the plot's present size before it is drawn again.
    plot->replot(QCustomPlot::rpQueuedRefresh);
    const int width = plot->width(), height = plot->height();
    bool written = false;
    if (suffix == "png") {
        written = plot->savePng(target, width, height, 1.0, -1, qRound(figure_style::figure_dpi));
    } else if (suffix == "pdf") {
        written = plot->savePdf(target, width, height, QCP::epAllowCosmetic, "convdiag",
                                window.figure_title());
    } else if (suffix == "svg") {
        written = write_plot_svg(*plot, QSize(width, height), target, QSize(width, height),
                                 plot->logicalDpiX(), window.figure_title());
    } else {
        return from_utf8(texts::figure_save_unknown_format);
    }
    if (!written || QFileInfo(target).size() == 0)
        return from_utf8(texts::figure_save_failed) + QDir::toNativeSeparators(target);
    return std::nullopt;
}

void paint_plot(QCustomPlot& plot, QSize plot_size, QCPPainter& painter, const QRectF& target) {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / plot_size.width(), target.height() / plot_size.height());
    painter.setClipRect(QRect(QPoint(0, 0), plot_size));
    plot.toPainter(&painter, plot_size.width(), plot_size.height());
    painter.restore();
}

bool write_plot_svg(QCustomPlot& plot, QSize plot_size, const QString& path, QSize page,
                    int resolution, const QString& title) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(page);
    svg.setViewBox(QRect(QPoint(0, 0), page));
    svg.setResolution(resolution);
    svg.setTitle(title);
    QCPPainter painter;
    if (!painter.begin(&svg))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    paint_plot(plot, plot_size, painter, QRectF(QPointF(0, 0), QSizeF(page)));
    return painter.end();
}

} // namespace convdiag
