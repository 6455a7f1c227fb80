#include "graphs/qt/figure/figure_plot.h"

#include "base/qt/qt_text.h"
#include "graphs/core/label_geometry.h"
#include "graphs/qt/figure/axis_map.h"
#include "graphs/qt/figure/axis_ticker.h"
#include "graphs/qt/figure/figure_legend.h"
#include "graphs/qt/figure/figure_style.h"
#include "graphs/qt/figure/legend_search.h"
#include "graphs/qt/figure/point_labels.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace convdiag {
namespace {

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

/// Returns whether `drawn` looks as `part` does: the same name, colour, line and marker.
bool same_look(const SeriesPart& drawn, const SeriesPart& part) {
    return drawn.name == part.name && drawn.colour.r == part.colour.r &&
           drawn.colour.g == part.colour.g && drawn.colour.b == part.colour.b &&
           drawn.line == part.line && drawn.marker == part.marker;
}

/// Returns whether `drawn` holds the very bits of the points of `part`.
bool same_points(const SeriesPart& drawn, const SeriesPart& part) {
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    };
    return same(drawn.x, part.x) && same(drawn.y, part.y);
}

} // namespace

FigurePlot::FigurePlot(const FigureDescription& figure, QWidget* parent, PreparedPlot prepared,
                       DrawnFor drawn_for)
    : QCustomPlot(parent), drawn_for_(drawn_for),
      figure_size_(qRound(figure.width_in * figure_style::figure_dpi),
                   qRound(figure.height_in * figure_style::figure_dpi)),
      title_(from_utf8(figure.title)) {
    // QCustomPlot queues a drawing as it is made: a posted call, which runs before the timers
    // already due, so that the first drawing of a large figure followed its building as one
    // wait of the event loop. queue_replot() takes its place; were no call queued, this
    // takes nothing away.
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

FigurePlot::~FigurePlot() {
    // A search for the legend's place reads the plot.
    figure_legend_->settle();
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
    figure_legend_->set_entries({}, true);
    legend = figure_legend_;
    pinned_ = std::make_unique<PinnedBoxes>(*this);
    // The curves lie below the labels, on the main layer.
    curves_ = new CurveLayer(axes_, drawn_for_);
    curves_->setLayer("main");
    take_figure(figure, &prepared);

    // The legend looks for its place while a worker draws large curves: over a hundred
    // thousand points, each took a third of a followed window's drawing.
    connect(this, &QCustomPlot::afterLayout, this, [this] {
        std::optional<LegendTask> task = legend_task();
        if (!task)
            return;
        // The room of the search is the last one's until it is done.
        figure_legend_->settle();
        if (drawn_for_ == DrawnFor::window && curves_->points() >= legend_on_worker_from_)
            figure_legend_->place_when_found(LegendSearch::start(std::move(*task), content_));
        else
            figure_legend_->place(find_legend_place(*task, content_));
    });
    // A legend not drawn still goes where it was found to go, and the search is done before
    // anything may change what it reads.
    connect(this, &QCustomPlot::afterReplot, this, [this] { figure_legend_->settle(); });
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        // Drawn now: what was queued is done.
        replot_timer_->stop();
        drawn_ = true;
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

void FigurePlot::set_figure(const FigureDescription& figure, const FigureGrowth* growth,
                            std::vector<CurvePart> curves) {
    if (curves.size() != figure.parts.size()) {
        take_figure(figure, nullptr, growth);
        return;
    }
    PreparedPlot prepared;
    prepared.curves = std::move(curves);
    take_figure(figure, &prepared, growth);
}

void FigurePlot::take_figure(const FigureDescription& figure, PreparedPlot* prepared,
                             const FigureGrowth* growth) {
    // A followed file grows: the labels keep their layout and images, and only what the new
    // rows add is taken in; a part that did not change keeps its points and the image of
    // the curves is reused while none did. What the worker found shared with the figure
    // drawn here is not compared again.
    const bool known = growth && growth->from != 0 && growth->from == figure_id_ &&
                       growth->points_kept.size() == figure.parts.size();
    figure_id_ = growth ? growth->id : 0;
    const bool legend_changed = figure.legend != shape_.legend;
    shape_ = FigureDescription{
        figure.width_in, figure.height_in, {},           {},         figure.legend,
        figure.x_label,  figure.y_label,   figure.title, figure.name};
    for (const SeriesPart& part : figure.parts)
        shape_.parts.push_back({part.name, part.colour, part.line, {}, {}, part.marker});
    const std::vector<CurvePart>& drawn = curves_->parts();
    std::vector<CurvePart> parts;
    parts.reserve(figure.parts.size());
    for (std::size_t i = 0; i < figure.parts.size(); ++i) {
        const SeriesPart& part = figure.parts[i];
        // A part as drawn already keeps its points, and the image drawn of them with it.
        if (i < drawn.size() && same_look(*drawn[i], part) && drawn[i]->x.size() == part.x.size() &&
            ((known && growth->points_kept[i] >= part.x.size()) || same_points(*drawn[i], part))) {
            parts.push_back(drawn[i]);
            continue;
        }
        if (prepared && i < prepared->curves.size() && prepared->curves[i]) {
            parts.push_back(prepared->curves[i]);
            continue;
        }
        parts.push_back(std::make_shared<const SeriesPart>(part));
    }
    curves_->set_parts(std::move(parts));

    if (prepared && !prepared->legend_room.lines.empty())
        content_ = std::move(prepared->legend_room);
    if (!labels_) {
        // Laid out from these very labels on the thread that read them, where that was for
        // this plot's resolution.
        std::optional<PointLabelLayout>* laid_out = prepared ? &prepared->labels : nullptr;
        // A figure without labels of its own takes those laid out as they are: a window's,
        // drawn into a file (for_file).
        if (laid_out && *laid_out &&
            (figure.labels.empty() ||
             ((*laid_out)->dpi() == logicalDpiY() && (*laid_out)->size() == figure.labels.size())))
            labels_ = new PointLabelLayer(axes_, std::move(**laid_out), drawn_for_);
        else
            labels_ = new PointLabelLayer(axes_, figure.labels, drawn_for_);
        labels_->setLayer("labels");
        labels_->setVisible(true);
    } else {
        labels_->set_labels(figure.labels, known ? growth->labels_kept : 0);
    }

    if (legend_changed)
        figure_legend_->set_entries(shape_.legend, labels_shown());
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

std::unique_ptr<FigurePlot> FigurePlot::for_file() const {
    PreparedPlot prepared;
    prepared.labels.emplace(labels_->layout());
    prepared.curves = curves_->parts();
    auto file = std::make_unique<FigurePlot>(shape_, nullptr, std::move(prepared), DrawnFor::file);
    file->show_view(view());
    file->show_grid(grid_shown());
    file->show_labels(labels_shown());
    pinned_->pin_on(file->pinned());
    return file;
}

bool FigurePlot::labels_shown() const {
    return labels_->visible();
}

void FigurePlot::show_labels(bool on) {
    labels_->setVisible(on);
    // The note explains the black numbers, so it goes and comes back with them.
    figure_legend_->set_entries(shape_.legend, on);
    // Hidden labels no longer keep the legend away.
    placed_for_axes_ = QRect();
    queue_replot();
}

PreparedPlot prepare_plot(const FigureDescription& figure, int dpi) {
    PreparedPlot prepared;
    prepared.labels.emplace(dpi);
    prepared.labels->set_labels(figure.labels);
    prepared.curves = curve_parts(figure);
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

LegendLocation FigurePlot::legend_location() const {
    return figure_legend_->location();
}

std::optional<LegendTask> FigurePlot::legend_task() {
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
    task.lines = curves_->parts();
    return task;
}

} // namespace convdiag
