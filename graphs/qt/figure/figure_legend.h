#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/legend_placement.h"

#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <vector>

namespace convdiag {

class LegendSearch;

/// The legend box: white, slightly see-through, with a light rounded frame. It shows a
/// row for each entry of the figure, the notes only while they are shown, and hides
/// itself when no row is left.
class FigureLegend : public QCPLegend {
  public:
    FigureLegend(double px_per_pt, const QFont& font);

    /// Shows `entries` in order in place of the rows shown, the notes among them only with
    /// `notes` (while the labels they explain are shown).
    void set_entries(const std::vector<LegendEntry>& entries, bool notes);

    /// Moves the legend to `placement`, a box in the plot's pixels inside the axes whose
    /// inset layout holds the legend.
    void place(const LegendPlacement& placement);
    /// Moves the legend where `search` finds, as its next drawing begins or at settle(),
    /// whichever comes first.
    void place_when_found(std::shared_ptr<LegendSearch> search);
    /// Takes the place of a search still held, waiting for it: nothing reads the plot for
    /// it after this.
    void settle();
    /// Returns where the legend went last.
    LegendLocation location() const { return location_; }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    double px_per_pt_;
    LegendLocation location_ = LegendLocation::upper_right;
    std::shared_ptr<LegendSearch> search_;
};

/// One legend row drawn from its description: a short line in the series' colour and
/// style with one marker on it, then the text. A note leaves the line's place empty, so
/// its text lines up with the others.
class LegendRow : public QCPAbstractLegendItem {
  public:
    LegendRow(QCPLegend* legend, const LegendEntry& entry, double px_per_pt);

    QString text() const { return text_; }
    bool is_note() const { return !colour_.isValid(); }

  protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;
    QRect clipRect() const override;

  private:
    QString text_;
    QColor colour_; ///< invalid for a note
    LineStyle line_;
    Marker marker_;
    double px_per_pt_;
    LegendLocation location_ = LegendLocation::upper_right;
    std::shared_ptr<LegendSearch> search_;
    // The size for the font and resolution it was measured at: the layout asks at every
    // drawing, and shaping the text again took half a millisecond of each.
    struct Measured {
        QFont font;
        int dpi_x, dpi_y;
        QSize size;
    };
    mutable std::optional<Measured> measured_;
};

} // namespace convdiag
