#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/legend_placement.h"
#include "graphs/core/plot_scale.h"
#include "graphs/core/view_history.h"
#include "graphs/qt/figure/curve_image.h"
#include "graphs/qt/figure/figure_plot.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMouseEvent;
class QToolBar;

namespace convdiag {

class DataCursor;
class Platform;
class PointIndex;
class PointLabelLayer;
class CurveLayer;

/// An interactive window of its own for one figure: its plot (FigurePlot) with a toolbar
/// (home, back, forward, pan, zoom to rectangle, save, labels, follow file), the mouse
/// position in data units, the keys of a scientific plotting package's figure windows, and
/// two lines under the plot for the status of its file and the verdict. It has no parent, is
/// not modal and deletes itself when closed. Its title names what it shows and its number
/// among the figure windows of the run. Its save picker and failure box go through
/// `platform`.
class FigureWindow : public QMainWindow {
    Q_OBJECT

  public:
    /// `prepared`, when given, is what prepare_plot made of `figure` (on the thread that
    /// read it).
    FigureWindow(const FigureDescription& figure, Platform& platform, PreparedPlot prepared = {});
    ~FigureWindow() override;

    FigurePlot* plot() const { return plot_; }
    const CurveLayer& curves() const;
    const PointLabelLayer& labels() const;
    QString figure_title() const;

    /// Returns the legend's rows in order; the notes while the labels are shown.
    QStringList legend_texts() const;
    /// Returns whether each legend row is a note (text only).
    std::vector<bool> legend_notes() const;
    bool legend_shown() const;
    /// Returns where the legend went at the last drawing.
    LegendLocation legend_location() const;

    bool grid_shown() const;
    FigureView view() const;
    bool can_go_back() const { return history_.can_go_back(); }
    bool can_go_forward() const { return history_.can_go_forward(); }
    bool panning() const;
    bool zooming() const;

    /// Draws `figure` in place of the one shown, as its file grew: the view stays where the
    /// user put it, and only a window at its home view moves to the new home view. `growth`
    /// is what the thread that described `figure` found it shares with the figure before;
    /// `curves`, when given, figure's parts made for its curves there.
    void set_figure(const FigureDescription& figure, const FigureGrowth* growth = nullptr,
                    std::vector<CurvePart> curves = {});

    /// Gives the data cursor the rows behind the points drawn now (from the thread that
    /// read them); without them the mouse shows no point's row.
    void set_point_index(std::shared_ptr<const PointIndex> points);
    DataCursor& data_cursor() const { return *cursor_; }

    /// Copies the figure, as Save would write it, to the clipboard as an image (Ctrl+C).
    void copy_figure();
    /// Shows the window on the whole screen, or as before (f).
    void toggle_full_screen();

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

    /// The "Labels" toggle of the toolbar; on when the window opens. The legend's note on
    /// the black numbers goes and comes back with them. A saved figure shows the labels and
    /// the note as the window does.
    QAction* labels_action() const { return labels_action_; }
    bool labels_shown() const;
    void show_labels(bool on);

    void setVisible(bool visible) override;

  private:
    void build_toolbar();
    void build_status_lines();
    void record_view(bool from_wheel);
    void show_position(QMouseEvent* event);
    void update_navigation();
    void choose_file_and_save();
    void fit_to_figure();

    Platform& platform_;
    QString name_; ///< the description's name, else "Figure N": for the title and Save
    FigurePlot* plot_ = nullptr;
    DataCursor* cursor_ = nullptr;
    ViewHistory history_;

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

} // namespace convdiag
