#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/figure_growth.h"
#include "graphs/core/legend_placement.h"
#include "graphs/core/plot_scale.h"
#include "graphs/qt/figure/axis_map.h"
#include "graphs/qt/figure/curve_layer.h"
#include "graphs/qt/figure/drawn_for.h"
#include "graphs/qt/figure/legend_search.h"
#include "graphs/qt/figure/pinned_boxes.h"
#include "graphs/qt/figure/point_labels.h"

#include <QStringList>
#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <vector>

namespace convdiag {

class FigureLegend;

/// What a plot of a large figure takes long to make, made beforehand on the worker thread
/// that reads the table (`prepare_plot`) and taken over by the plot: the point labels laid
/// out, and each part's points shared for its curve.
struct PreparedPlot {
    std::optional<PointLabelLayout> labels;
    std::vector<CurvePart> curves; ///< one per part, in order
    /// Room for the legend's search, a pixel position for every point, its pages touched
    /// already: taken fresh in a first drawing, the pages of a million points' positions
    /// took many milliseconds to come in.
    PlotContent legend_room;
};

/// Prepares `figure` for a plot of `dpi` logical dots per inch; any thread may.
PreparedPlot prepare_plot(const FigureDescription& figure, int dpi);

/// The plot of one figure, built and drawn from its description: the axes and their frame,
/// the title, the series, the point labels and the legend where it hides least. It is
/// sized in inches at the figure resolution (10 by 6 inches, 1000 by 600 pixels) with the
/// axes at fixed fractions of it. It opens no dialog and needs no Platform: a figure window
/// shows it, and the command line draws it into files without ever showing it.
class FigurePlot : public QCustomPlot {
  public:
    /// The plot of `figure` at its home view, sized at the figure size. `prepared`, when
    /// given, is what prepare_plot made of `figure`; labels laid out for another resolution
    /// than the plot's are laid out again here.
    explicit FigurePlot(const FigureDescription& figure, QWidget* parent = nullptr,
                        PreparedPlot prepared = {}, DrawnFor drawn_for = DrawnFor::window);
    ~FigurePlot() override;

    /// Returns the figure's size in pixels at the figure resolution (1000 by 600).
    QSize figure_size() const { return figure_size_; }
    QSize sizeHint() const override { return figure_size_; }

    DrawnFor drawn_for() const { return drawn_for_; }
    /// Returns a plot for files of what this one shows now (its figure, view, grid and
    /// labels), at the figure size: it shares the points and copies the labels' layout, and
    /// nothing of this plot changes for it.
    std::unique_ptr<FigurePlot> for_file() const;
    QString title() const { return title_; }
    const CurveLayer& curves() const { return *curves_; }
    const PointLabelLayer& labels() const { return *labels_; }
    /// The boxes pinned on the figure.
    PinnedBoxes& pinned() { return *pinned_; }
    const PinnedBoxes& pinned() const { return *pinned_; }
    PointLabelLayer& labels() { return *labels_; }

    /// Returns the legend's rows in order; the notes while the labels are shown.
    QStringList legend_texts() const;
    /// Returns whether each legend row is a note (text only).
    std::vector<bool> legend_notes() const;
    bool legend_shown() const;
    /// Returns where the legend went at the last drawing.
    LegendLocation legend_location() const;

    /// Draws the series, labels and legend of `figure` in place of those drawn; the view
    /// stays as it is. What `figure` shares with the figure drawn (the rows of a followed
    /// file read before) is kept: a figure that grew costs what it added. `growth`, when
    /// given, says what `figure` shares with the one it was compared with; it is taken on
    /// trust when that is the figure drawn, and otherwise the plot compares for itself.
    /// `curves`, when given, are figure's parts made for the curves beforehand (on the
    /// thread that described it).
    void set_figure(const FigureDescription& figure, const FigureGrowth* growth = nullptr,
                    std::vector<CurvePart> curves = {});

    FigureView view() const;
    /// Shows `view` at the next drawing.
    void show_view(const FigureView& view);

    bool grid_shown() const;
    void show_grid(bool on);
    bool labels_shown() const;
    void show_labels(bool on);

    /// Draws the plot again once the events waiting now are handled, unless it is drawn
    /// before then anyway (as when a window shows it): what changed is drawn once.
    void queue_replot();

    /// Keeps the axes at their fractions of `size` and as many tick intervals as fit:
    /// the layout the plot has when drawn at that size.
    void follow_size(QSize size);

    /// Curves of at least `points` points together are drawn on a worker, and the legend's
    /// place is looked for on another (the default is CurveLayer::on_worker_from).
    void draw_curves_on_worker_from(std::size_t points) {
        curves_->draw_on_worker_from(points);
        legend_on_worker_from_ = points;
    }
    /// Returns how many drawings took their curves from a worker.
    int curves_drawn_on_worker() const { return curves_->drawn_on_worker(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build(const FigureDescription& figure, PreparedPlot prepared);
    /// set_figure, taking over what `prepared` holds (when given) instead of making it.
    void take_figure(const FigureDescription& figure, PreparedPlot* prepared,
                     const FigureGrowth* growth = nullptr);
    /// Returns what placing the legend needs, where the axes or the view moved since it
    /// was placed (and marks it placed for them); nothing else.
    std::optional<LegendTask> legend_task();

    DrawnFor drawn_for_;
    /// The figure drawn, without its points and labels, which the layers hold.
    FigureDescription shape_;
    QSize figure_size_;
    QString title_;
    QCPAxisRect* axes_ = nullptr;
    CurveLayer* curves_ = nullptr;
    PointLabelLayer* labels_ = nullptr;
    std::unique_ptr<PinnedBoxes> pinned_;
    std::uint64_t figure_id_ = 0; ///< FigureGrowth::id of the figure drawn, or 0 unknown
    FigureLegend* figure_legend_ = nullptr;
    bool drawn_ = false; ///< whether a drawing has begun

    std::size_t legend_on_worker_from_ = CurveLayer::on_worker_from;
    QRect placed_for_axes_;
    FigureView placed_for_view_{};
    PlotContent content_;            ///< reused between drawings
    QTimer* replot_timer_ = nullptr; ///< the drawing queued, stopped by any drawing
};

} // namespace convdiag
