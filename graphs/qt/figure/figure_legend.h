#pragma once

#include "graphs/core/figure.h"

#include <qcustomplot.h>

#include <optional>
#include <vector>

namespace convdiag {

/// The legend box: white, slightly see-through, with a light rounded frame. It shows a
/// row for each entry of the figure, the notes only while they are shown, and hides
/// itself when no row is left.
class FigureLegend : public QCPLegend {
  public:
    FigureLegend(double px_per_pt, const QFont& font);

    /// Shows `entries` in order in place of the rows shown, the notes among them only with
    /// `notes` (while the labels they explain are shown).
    void set_entries(const std::vector<LegendEntry>& entries, bool notes);

  protected:
    void draw(QCPPainter* painter) override;

  private:
    double px_per_pt_;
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
