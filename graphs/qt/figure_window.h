#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/legend_placement.h"
#include "graphs/core/plot_scale.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QCPAxisRect;
class QCPPainter;
class QCustomPlot;
class QLabel;
class QToolBar;
class QMouseEvent;

namespace convdiag {

class FigureCanvas;
class Platform;
class FigureLegend;
class PointLabelLayer;
class SeriesCurve;

/// An interactive window of its own for one figure: the plot with its toolbar (home, back,
/// forward, pan, zoom to rectangle, save, labels, follow file), the mouse position in data units,
/// the keys of a scientific plotting package's figure windows, and two lines under the
/// plot for the status of its file and the verdict. It has no parent, is not modal and
/// deletes itself when closed. Its save picker and failure box go through `platform`.
class FigureWindow : public QMainWindow {
    Q_OBJECT

  public:
    FigureWindow(const FigureDescription& figure, Platform& platform);
    ~FigureWindow() override;

    QCustomPlot* plot() const;
    const std::vector<SeriesCurve*>& curves() const { return curves_; }
    const PointLabelLayer& labels() const { return *labels_; }
    QString figure_title() const { return title_; }

    /// Returns the legend's rows in order; notes included.
    QStringList legend_texts() const;
    /// Returns whether each legend row is a note (text only).
    std::vector<bool> legend_notes() const;
    bool legend_shown() const;
    /// Returns where the legend went at the last drawing.
    LegendLocation legend_location() const { return legend_location_; }

    bool grid_shown() const;
    FigureView view() const;
    bool can_go_back() const { return history_index_ > 0; }
    bool can_go_forward() const { return history_index_ + 1 < history_.size(); }
    bool panning() const;
    bool zooming() const;

    /// Draws `figure` in place of the one shown, as its file grew: the view stays where the
    /// user put it, and only a window at its home view moves to the new home view.
    void set_figure(const FigureDescription& figure);

    /// The "Follow file" toggle of the toolbar; off when the window opens.
    QAction* follow_action() const { return follow_action_; }
    /// Sets the status line under the graph (rows drawn, time of reading, failures).
    void set_status(const QString& text);
    QString status() const;
    /// Sets the line under the status that sums up how far the analysis has got.
    void set_verdict(const QString& text);
    QString verdict() const;

    /// Shows `view` and records it as the newest view, as a pan or zoom does.
    void show_view(const FigureView& view);
    void go_home();
    void go_back();
    void go_forward();
    void toggle_grid();

    /// The "Labels" toggle of the toolbar; on when the window opens. A saved figure shows
    /// the labels as the window does.
    QAction* labels_action() const { return labels_action_; }
    bool labels_shown() const;
    void show_labels(bool on);

    void setVisible(bool visible) override;

  private:
    void build_plot(const FigureDescription& figure);
    void build_toolbar();
    void build_status_lines();
    void draw_content(const FigureDescription& figure);
    void apply_view(const FigureView& view);
    void record_view(bool from_wheel);
    void place_legend();
    void show_position(QMouseEvent* event);
    void update_navigation();
    void choose_file_and_save();
    void fit_to_figure();

    Platform& platform_;

    FigureCanvas* canvas_ = nullptr;
    QCPAxisRect* axes_ = nullptr;
    std::vector<SeriesCurve*> curves_;
    PointLabelLayer* labels_ = nullptr;
    FigureLegend* legend_ = nullptr;
    QString title_;

    std::vector<FigureView> history_;
    std::size_t history_index_ = 0;
    bool last_from_wheel_ = false;

    LegendLocation legend_location_ = LegendLocation::upper_right;
    QRect placed_for_axes_;
    FigureView placed_for_view_{};
    PlotContent content_; ///< reused between drawings

    QAction* back_action_ = nullptr;
    QAction* forward_action_ = nullptr;
    QAction* pan_action_ = nullptr;
    QAction* zoom_action_ = nullptr;
    QAction* grid_action_ = nullptr;
    QLabel* position_label_ = nullptr;
    QAction* follow_action_ = nullptr;
    QAction* labels_action_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* verdict_label_ = nullptr;
    QWidget* status_lines_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    bool fitted_ = false;
};

/// Shows `window` in front, ready for keys.
void present_figure(FigureWindow& window);

/// Opens `figure` in a new window of its own and returns it.
FigureWindow* show_figure(const FigureDescription& figure, Platform& platform);

/// Writes the figure as shown to `path`, as PNG, SVG or PDF after its ending; a name
/// without an ending gets ".png". Returns nothing, or why it failed.
[[nodiscard]] std::optional<QString> save_figure(FigureWindow& window, const QString& path);

/// Paints `plot`, laid out at `plot_size`, into `target` of a painter on a vector device,
/// scaled to fill it and kept inside it.
void paint_plot(QCustomPlot& plot, QSize plot_size, QCPPainter& painter, const QRectF& target);

/// Writes an SVG file of `page` units at `resolution` units per inch, titled `title`,
/// with `plot` (laid out at `plot_size`) filling it. Returns false when it failed.
[[nodiscard]] bool write_plot_svg(QCustomPlot& plot, QSize plot_size, const QString& path,
                                  QSize page, int resolution, const QString& title);

} // namespace convdiag
