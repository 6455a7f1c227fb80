#pragma once

#include "graphs/core/figure.h"
#include "graphs/qt/stamp_grid.h"

#include <QImage>
#include <qcustomplot.h>

#include <array>

namespace convdiag {

/// One part of the convergence series: a line through its points in the order given
/// (a step or force that goes back draws back), with a filled circle at every point.
/// Drawing stays fast at a hundred thousand points: a run of vertices within one pixel
/// column is drawn as its lowest and highest vertex, long lines in short pieces, and the
/// marker is rendered once and stamped, once per pixel.
class SeriesCurve : public QCPCurve {
  public:
    SeriesCurve(QCPAxis* x_axis, QCPAxis* y_axis, const SeriesPart& part);

    /// Returns whether the line is dashed (the refinement of the last increment).
    bool dashed() const { return line_ == convdiag::LineStyle::dashed; }

    /// Returns whether `part` is this part grown: the same name and look, and the points
    /// drawn so far are the first of its points. Its new points are then added.
    bool extend(const SeriesPart& part);

  protected:
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override;
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                         const QCPScatterStyle& style) const override;

  private:
    QColor colour_;
    convdiag::LineStyle line_;
    convdiag::Marker marker_;
    bool square_ = false; ///< the marker is a square, not a circle
    // The marker at the four half-pixel phases, so stamped markers sit on the line.
    mutable std::array<QImage, 4> markers_;
    mutable qreal marker_ratio_ = 0;
    mutable StampGrid stamps_;
};

} // namespace convdiag
