#pragma once

#include "graphs/core/figure.h"

#include <qcustomplot.h>

namespace convdiag {

/// The legend box: white, slightly see-through, with a light rounded frame.
class FigureLegend : public QCPLegend {
  public:
    FigureLegend(double px_per_pt, const QFont& font);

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
};

} // namespace convdiag
