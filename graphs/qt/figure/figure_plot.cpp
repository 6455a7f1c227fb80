#include "graphs/qt/figure/figure_plot.h"

#include "base/qt/qt_text.h"
#include "graphs/core/label_geometry.h"
#include "graphs/qt/figure/axis_map.h"
#include "graphs/qt/figure/axis_ticker.h"
#include "graphs/qt/figure/figure_legend.h"
#include "graphs/qt/figure/figure_style.h"
#include "graphs/qt/figure/plot_buffer.h"
#include "graphs/qt/figure/point_labels.h"
#include "graphs/qt/figure/series_curve.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace convdiag {
namespace {

/// QCPLayer::draw, which QCustomPlot keeps to itself: what a layer draws into its buffer.
struct LayerDrawing : QCPLayer {
    static constexpr auto draw_layer = &LayerDrawing::draw;
};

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

/// Returns how `font` lays a line out on `device` and how scientific plots measure it.
FontBox font_box(const QFont& font, const QPaintDevice& device) {
    const QFontMetricsF metrics(font, &device);
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("lp"));
    return {metrics.ascent(), metrics.descent(), -ink.top(), ink.bottom()};
}

} // namespace

FigurePlot::FigurePlot(const FigureDescription& figure, QWidget* parent, PreparedPlot prepared,
                       DrawnFor drawn_for)
    : QCustomPlot(parent), drawn_for_(drawn_for),
      figure_size_(qRound(figure.width_in * figure_style::figure_dpi),
                   qRound(figure.height_in * figure_style::figure_dpi)),
      title_(from_utf8(figure.title)) {
    // QCustomPlot queues a replot when it is made, which draws again after a window has
    // drawn the plot on showing it; queue_replot() (below) takes its place.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    replot_timer_ = new QTimer(this);
    replot_timer_->setSingleShot(true);
    replot_timer_->setInterval(0);
    connect(replot_timer_, &QTimer::timeout, this, [this] { replot(); });
    // Shown in a window, the layout gives the plot its size; drawn without a window, it
    // keeps this one.
    resize(figure_size_);
    build(figure, std::move(prepared));
    // One drawing is queued, which a window shown carries out (see resizeEvent); a file
    // draws the plot itself.
    const FigureView home = home_view(figure);
    xAxis->setRange(home.x_lower, home.x_upper);
    yAxis->setRange(home.y_lower, home.y_upper);
    queue_replot();
}

/// The workers' part of one drawing of the window, side by side: where the legend goes, and
/// the layers of the curves' buffer drawn into an image of that buffer.
struct FigurePlot::CurveJob {
    QImage image;
    std::optional<LegendTask> legend;
    LegendPlacement placement;
    PlotContent* content = nullptr; ///< the plot's, the worker's alone until it is done
    bool ok = true;                 ///< drawn whole (else the curves are drawn again here)
    bool handed_over = false;
    bool placed = false; ///< the legend moved to its place
    bool waited = false, waited_for_legend = false;
    QSemaphore done, legend_found;
    std::unique_ptr<QRunnable> run, find_legend;

    /// Runs `task` here when no worker has taken it yet (the pool busy with a long read):
    /// that is sooner than waiting for one.
    static void run_if_waiting(QRunnable* task) {
        if (task && QThreadPool::globalInstance()->tryTake(task))
            task->run();
    }
    void wait() {
        wait_for_legend();
        if (waited)
            return;
        run_if_waiting(run.get());
        done.acquire();
        waited = true;
    }
    void wait_for_legend() {
        if (waited_for_legend)
            return;
        run_if_waiting(find_legend.get());
        legend_found.acquire();
        waited_for_legend = true;
    }
};

FigurePlot::~FigurePlot() {
    // A drawing cut short by an exception leaves its workers reading the plot.
    if (curve_job_)
        curve_job_->wait();
}

void FigurePlot::follow_size(QSize size) {
    using namespace figure_style;
    const double w = size.width(), h = size.height();
    axisRect()->setMinimumMargins(QMargins(qRound(axes_left * w), qRound((1 - axes_top) * h),
                                           qRound((1 - axes_right) * w), qRound(axes_bottom * h)));
    // A tick label is about three font sizes wide and two high; never more than nine
    // intervals.
    const double text_px = text_pt * pixels_per_point;
    const double axes_w = (axes_right - axes_left) * w, axes_h = (axes_top - axes_bottom) * h;
    xAxis->ticker()->setTickCount(std::clamp(static_cast<int>(axes_w / (3 * text_px)), 1, 9));
    yAxis->ticker()->setTickCount(std::clamp(static_cast<int>(axes_h / (2 * text_px)), 1, 9));
}

void FigurePlot::resizeEvent(QResizeEvent* event) {
    follow_size(event->size());
    // QCustomPlot queues a drawing when it is made and draws at once on every resize, so a
    // window shown drew its million points twice, the second time right after the first,
    // and held the event loop meanwhile. Until the plot has drawn, the resize joins the
    // drawing queued instead: the window shows at once and is drawn a turn later.
    if (!drawn_) {
        setViewport(rect());
        queue_replot();
        return;
    }
    QCustomPlot::resizeEvent(event);
}

void FigurePlot::build(const FigureDescription& figure, PreparedPlot prepared) {
    const double px_per_pt = figure_style::pixels_per_point;
    axes_ = axisRect();

    setBackground(Qt::white);
    setAutoAddPlottableToLegend(false);
    setNoAntialiasingOnDrag(true);
    setPlottingHint(QCP::phCacheLabels, true);
    setInteraction(QCP::iRangeZoom, true);
    axes_->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    axes_->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    axes_->setBackground(Qt::white);
    QCPSelectionRect* zoom_rect = selectionRect();
    zoom_rect->setPen(QPen(Qt::black, 1, Qt::DashLine));
    zoom_rect->setBrush(Qt::NoBrush);

    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTicker(QSharedPointer<AxisTicker>::create());
        style_axis(axis, px_per_pt);
    }
    // The frame's other two sides, without ticks.
    for (QCPAxis* axis : {xAxis2, yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->setBasePen(xAxis->basePen());
        axis->grid()->setVisible(false);
    }
    // The title, tick labels and axis labels as far from the frame as in scientific plots.
    const QFont title_font = figure_style::font(figure_style::title_pt, *this);
    const LayoutPads pads =
        layout_pads(font_box(title_font, *this),
                    font_box(figure_style::font(figure_style::text_pt, *this), *this),
                    {figure_style::title_pad_pt * px_per_pt, figure_style::tick_pad_pt * px_per_pt,
                     figure_style::label_pad_pt * px_per_pt});
    xAxis->setTickLabelPadding(qRound(pads.x_tick_labels));
    xAxis->setLabelPadding(qRound(pads.x_label));
    yAxis->setLabelPadding(qRound(pads.y_label));
    follow_size(figure_size_);
    xAxis->setLabel(from_utf8(figure.x_label));
    yAxis->setLabel(from_utf8(figure.y_label));

    // Labels stand above the lines and below the frame and legend.
    addLayer("labels", layer("main"), QCustomPlot::limAbove);
    // A buffer of their own: a drawing that goes on stamping labels draws them alone, not
    // the million points of the curves again.
    layer("labels")->setMode(QCPLayer::lmBuffered);

    auto* title = new QCPItemText(this);
    title->setLayer("axes");
    title->setClipToAxisRect(false);
    title->position->setType(QCPItemPosition::ptAxisRectRatio);
    title->position->setAxisRect(axes_);
    title->position->setCoords(0.5, 0);
    title->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    title->setPadding(QMargins(0, 0, 0, qRound(pads.title)));
    title->setFont(title_font);
    title->setColor(Qt::black);
    title->setText(title_);

    // Our own legend takes the default one's place, placed freely by place_legend().
    QCPLayoutInset* inset = axes_->insetLayout();
    inset->remove(legend);
    inset->setMargins(QMargins(0, 0, 0, 0));
    figure_legend_ = new FigureLegend(px_per_pt, figure_style::font(figure_style::text_pt, *this));
    inset->addElement(figure_legend_, Qt::AlignRight | Qt::AlignTop);
    inset->setInsetPlacement(0, QCPLayoutInset::ipFree);
    figure_legend_->setLayer("legend");
    legend = figure_legend_;
    take_figure(figure, &prepared);
    install_buffers();

    // The legend's search and the curves go to workers while the labels are drawn here: over
    // a hundred thousand points, each took a third of a followed window's drawing.
    connect(this, &QCustomPlot::afterLayout, this, [this] {
        std::optional<LegendTask> legend = legend_task();
        if (!start_curve_job(legend) && legend)
            move_legend(find_legend_place(*legend, content_));
    });
    figure_legend_->before_drawing([this] { take_legend_place(); });
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        // Drawn now: what was queued is done.
        replot_timer_->stop();
        drawn_ = true;
        replotting_ = true;
    });
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        replotting_ = false;
        // The workers read the plot: they are done before anything may change it. A legend
        // not drawn still goes where it was found to go. The curves' buffer keeps its own
        // share of the image.
        if (curve_job_) {
            curve_job_->wait();
            take_legend_place();
            curve_job_.reset();
        }
    });
}

void FigurePlot::queue_replot() {
    // QCustomPlot's own queued replot draws again even when the plot was drawn in between
    // (a window draws its plot on the first resize, when shown): a comparison's millions
    // of points would be drawn twice. This timer is stopped by any drawing. A timer, not a
    // posted call: posted calls run before the timers already due, so the first drawing of
    // a large figure followed its building without a turn of the event loop in between,
    // and a click waited for both.
    replot_timer_->start();
}

void FigurePlot::set_figure(const FigureDescription& figure, const FigureGrowth* growth) {
    take_figure(figure, nullptr, growth);
}

void FigurePlot::take_figure(const FigureDescription& figure, PreparedPlot* prepared,
                             const FigureGrowth* growth) {
    // A followed file grows: the curves keep their points and the labels their layout and
    // images, and only what the new rows add is taken in. A part that changed (the first
    // refinement row turns "Initial increments only" into two parts) is drawn anew, with
    // every part after it, so that the parts keep their drawing order.
    // What the worker found shared with the figure drawn here is not compared again.
    const bool known = growth && growth->from != 0 && growth->from == figure_id_ &&
                       growth->points_kept.size() == figure.parts.size();
    figure_id_ = growth ? growth->id : 0;
    std::size_t kept = 0;
    while (kept < curves_.size() && kept < figure.parts.size() &&
           curves_[kept]->extend(figure.parts[kept], known ? growth->points_kept[kept] : 0))
        ++kept;
    for (std::size_t i = kept; i < curves_.size(); ++i)
        removePlottable(curves_[i]);
    curves_.resize(kept);
    for (std::size_t i = kept; i < figure.parts.size(); ++i) {
        curves_.push_back(new SeriesCurve(xAxis, yAxis, figure.parts[i],
                                          prepared && i < prepared->curves.size()
                                              ? prepared->curves[i]
                                              : QSharedPointer<QCPCurveDataContainer>()));
        curves_.back()->set_drawn_before(
            [this](QCPPainter& painter) { return curves_from_worker(painter); });
    }

    if (prepared)
        content_ = std::move(prepared->legend_room);
    if (!labels_) {
        // Laid out from these very labels on the thread that read them, where that was for
        // this plot's resolution.
        std::optional<PointLabelLayout>* laid_out = prepared ? &prepared->labels : nullptr;
        if (laid_out && *laid_out && (*laid_out)->dpi() == logicalDpiY() &&
            (*laid_out)->size() == figure.labels.size())
            labels_ = new PointLabelLayer(axes_, std::move(**laid_out), drawn_for_);
        else
            labels_ = new PointLabelLayer(axes_, figure.labels, drawn_for_);
        labels_->setLayer("labels");
        labels_->setVisible(labels_shown_);
    } else {
        labels_->set_labels(figure.labels, known ? growth->labels_kept : 0);
    }

    if (figure.legend != legend_) {
        legend_ = figure.legend;
        figure_legend_->set_entries(figure.legend);
    }
    figure_legend_->setVisible(!figure.legend.empty());
    // New points and labels: the legend looks again for where it hides least.
    placed_for_axes_ = QRect();
}

QStringList FigurePlot::legend_texts() const {
    QStringList texts;
    for (int i = 0; i < figure_legend_->itemCount(); ++i)
        texts.push_back(static_cast<LegendRow*>(figure_legend_->item(i))->text());
    return texts;
}

std::vector<bool> FigurePlot::legend_notes() const {
    std::vector<bool> notes;
    for (int i = 0; i < figure_legend_->itemCount(); ++i)
        notes.push_back(static_cast<LegendRow*>(figure_legend_->item(i))->is_note());
    return notes;
}

bool FigurePlot::legend_shown() const {
    return figure_legend_->visible();
}

FigureView FigurePlot::view() const {
    const QCPRange x = xAxis->range(), y = yAxis->range();
    return {x.lower, x.upper, y.lower, y.upper};
}

void FigurePlot::show_view(const FigureView& view) {
    xAxis->setRange(view.x_lower, view.x_upper);
    yAxis->setRange(view.y_lower, view.y_upper);
    queue_replot();
}

bool FigurePlot::grid_shown() const {
    return xAxis->grid()->visible();
}

void FigurePlot::show_grid(bool on) {
    xAxis->grid()->setVisible(on);
    yAxis->grid()->setVisible(on);
    queue_replot();
}

void FigurePlot::show_labels(bool on) {
    labels_shown_ = on;
    labels_->setVisible(on);
    // The note explains the black numbers, so it goes and comes back with them.
    figure_legend_->show_notes(on);
    // Hidden labels no longer keep the legend away.
    placed_for_axes_ = QRect();
    queue_replot();
}

void FigurePlot::install_buffers() {
    // The layers each buffer serves, as QCustomPlot's setupPaintBuffers assigns them: the
    // logical layers from the first on share one; a buffered layer has one of its own, and
    // the logical layers after it share the next. It keeps buffers it finds in place.
    std::vector<std::vector<QCPLayer*>> groups(1);
    for (int i = 0; i < layerCount(); ++i) {
        QCPLayer* each = layer(i);
        if (each->mode() == QCPLayer::lmLogical) {
            groups.back().push_back(each);
            continue;
        }
        groups.push_back({each});
        if (i + 1 < layerCount() && layer(i + 1)->mode() == QCPLayer::lmLogical)
            groups.emplace_back();
    }
    mPaintBuffers.clear();
    for (const std::vector<QCPLayer*>& served : groups) {
        // Idle while every layerable on its layers is hidden, or is the zoom rectangle not
        // being dragged.
        auto idle = [served] {
            for (QCPLayer* each : served)
                for (QCPLayerable* child : each->children()) {
                    if (!child->realVisibility())
                        continue;
                    const auto* rect = qobject_cast<const QCPSelectionRect*>(child);
                    if (!rect || rect->isActive())
                        return false;
                }
            return true;
        };
        const auto buffer =
            QSharedPointer<PlotBuffer>::create(viewport().size(), bufferDevicePixelRatio(), idle);
        mPaintBuffers.append(buffer);
        if (std::find(served.begin(), served.end(), labels_->layer()) != served.end() &&
            served.size() == 1 && labels_->layer()->children().size() == 1)
            labels_->show_through(buffer);
        // The curves are drawn on the main layer.
        if (std::find(served.begin(), served.end(), layer("main")) != served.end())
            curves_buffer_ = buffer;
    }
}

PreparedPlot prepare_plot(const FigureDescription& figure, int dpi) {
    PreparedPlot prepared;
    prepared.labels.emplace(dpi);
    prepared.labels->set_labels(figure.labels);
    for (const SeriesPart& part : figure.parts)
        prepared.curves.push_back(SeriesCurve::points_of(part));
    // Written once through (resize) and emptied: the capacity and its pages stay. The
    // labels' boxes are few (only those near the legend's places are kept).
    PlotContent& room = prepared.legend_room;
    room.lines.resize(figure.parts.size());
    for (std::size_t i = 0; i < figure.parts.size(); ++i) {
        room.lines[i].resize(figure.parts[i].x.size());
        room.lines[i].clear();
    }
    return prepared;
}

std::optional<FigurePlot::LegendTask> FigurePlot::legend_task() {
    if (!figure_legend_->visible())
        return std::nullopt;
    const QRect axes = axes_->rect();
    const FigureView current = view();
    if (axes == placed_for_axes_ && current == placed_for_view_)
        return std::nullopt;
    placed_for_axes_ = axes;
    placed_for_view_ = current;

    const QSize size = figure_legend_->minimumOuterSizeHint();
    const QRectF area(axes);
    LegendTask task{area,
                    static_cast<double>(size.width()),
                    static_cast<double>(size.height()),
                    figure_style::legend_axes_pad * figure_style::text_pt *
                        figure_style::pixels_per_point,
                    AxisMap(*xAxis),
                    AxisMap(*yAxis),
                    {},
                    labels_->visible() ? labels_ : nullptr};
    for (const SeriesCurve* curve : curves_)
        task.lines.push_back(curve->data());
    return task;
}

LegendPlacement FigurePlot::find_legend_place(const LegendTask& task, PlotContent& content) {
    const PixelBox axes{task.area.left(), task.area.top(), task.area.right(), task.area.bottom()};
    content.lines.resize(task.lines.size());
    for (std::size_t i = 0; i < task.lines.size(); ++i) {
        std::vector<PixelPoint>& line = content.lines[i];
        line.clear();
        const QCPCurveDataContainer& points = *task.lines[i];
        line.reserve(static_cast<std::size_t>(points.size()));
        for (auto it = points.constBegin(); it != points.constEnd(); ++it)
            line.push_back({task.x(it->key), task.y(it->value)});
    }
    // Only the labels that would hide the legend somewhere are counted: writing a box for
    // each of a million labels and reading them all back cost 15 ms of the first drawing.
    const LegendReach reach(legend_boxes(axes, task.width, task.height, task.pad));
    content.labels.clear();
    if (task.labels)
        task.labels->text_boxes(task.area, content.labels, &reach);
    return best_legend_placement(axes, task.width, task.height, task.pad, content);
}

void FigurePlot::move_legend(const LegendPlacement& placement) {
    legend_location_ = placement.location;
    const QRectF area(axes_->rect());
    const PixelBox& box = placement.box;
    QCPLayoutInset* inset = axes_->insetLayout();
    inset->setInsetRect(0, QRectF((box.left - area.left()) / area.width(),
                                  (box.top - area.top()) / area.height(),
                                  box.width() / area.width(), box.height() / area.height()));
    inset->update(QCPLayoutElement::upLayout);
}

void FigurePlot::take_legend_place() {
    if (!curve_job_ || !curve_job_->legend || curve_job_->placed)
        return;
    curve_job_->wait_for_legend();
    curve_job_->placed = true;
    move_legend(curve_job_->placement);
}

bool FigurePlot::start_curve_job(std::optional<LegendTask>& legend) {
    if (!replotting_ || curves_.empty() || mPaintBuffers.isEmpty())
        return false;
    qsizetype points = 0;
    for (const SeriesCurve* curve : curves_)
        points += curve->data()->size();
    if (points < curves_on_worker_from_)
        return false;
    // The layers of the curves' buffer, up to theirs, are drawn into the image by their own
    // code: the axes' background, the grid and the curves, which read the plot and draw
    // nothing of their own state that the drawing here goes on to change. Anything else
    // there is drawn here, with the curves.
    const QCPLayer* own = curves_.front()->layer();
    if (!own || !axes_->background().isNull())
        return false;
    std::vector<QCPLayer*> layers;
    std::size_t curves = 0;
    for (int i = 0; i <= own->index(); ++i) {
        layers.push_back(layer(i));
        for (QCPLayerable* child : layer(i)->children()) {
            if (!child->realVisibility() || child == axes_ || qobject_cast<QCPGrid*>(child) ||
                qobject_cast<QCPLayout*>(child))
                continue;
            const auto* curve = dynamic_cast<const SeriesCurve*>(child);
            if (!curve || std::find(curves_.begin(), curves_.end(), curve) == curves_.end())
                return false;
            ++curves;
        }
    }
    if (curves != curves_.size())
        return false;

    auto job = std::make_shared<CurveJob>();
    // The size and resolution of the plot's paint buffers. A new image each time: the last
    // one is still shown by the buffer, and drawing on it would copy it first.
    job->image =
        QImage(viewport().size() * bufferDevicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    job->image.setDevicePixelRatio(bufferDevicePixelRatio());
    job->legend = std::move(legend);
    job->content = &content_;
    CurveJob* raw = job.get();
    // The legend's search and the curves run side by side, on two workers.
    job->find_legend.reset(QRunnable::create([raw] {
        try {
            if (raw->legend)
                raw->placement = find_legend_place(*raw->legend, *raw->content);
        } catch (...) {
            // Left at its last place; drawn again here, the legend looks once more.
            raw->legend.reset();
        }
        raw->legend_found.release();
    }));
    job->find_legend->setAutoDelete(false);
    job->run.reset(QRunnable::create([raw, layers = std::move(layers)] {
        try {
            // As a paint buffer is cleared and drawn on, each layer with a painter of its own.
            raw->image.fill(0);
            for (QCPLayer* each : layers) {
                QCPPainter painter(&raw->image);
                (each->*LayerDrawing::draw_layer)(&painter);
            }
        } catch (...) {
            raw->ok = false;
        }
        raw->done.release();
    }));
    job->run->setAutoDelete(false);
    curve_job_ = std::move(job);
    QThreadPool::globalInstance()->start(curve_job_->find_legend.get());
    QThreadPool::globalInstance()->start(curve_job_->run.get());
    return true;
}

bool FigurePlot::curves_from_worker(QCPPainter& painter) {
    // The worker's own drawing of the curves draws them.
    if (!curve_job_ || painter.device() == &curve_job_->image)
        return false;
    CurveJob& job = *curve_job_;
    if (job.handed_over)
        return true;
    const QSharedPointer<PlotBuffer> buffer = curves_buffer_.toStrongRef();
    const QPaintDevice* device = painter.device();
    if (!buffer || !buffer->paints_on(painter) || device->width() != job.image.width() ||
        device->height() != job.image.height()) {
        // Drawn here after all, once the worker no longer uses what drawing them changes.
        job.wait();
        return false;
    }
    // Shown in place of the buffer: the workers go on while the labels and legend are drawn
    // here. Should the drawing fail (out of memory), the buffer shows what it holds without
    // the curves, and the figure is drawn again at once without the workers.
    buffer->replace_later([job = curve_job_, plot = QPointer<FigurePlot>(this)] {
        job->wait();
        if (job->ok)
            return job->image;
        if (plot) {
            plot->curves_on_worker_from_ = std::numeric_limits<qsizetype>::max();
            plot->queue_replot();
        }
        return QImage();
    });
    job.handed_over = true;
    ++curves_drawn_on_worker_;
    return true;
}

} // namespace convdiag
