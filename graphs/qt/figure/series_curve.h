#pragma once

#include "graphs/core/figure.h"
#include "graphs/qt/figure/stamp_grid.h"

#include <QImage>
#include <qcustomplot.h>

#include <array>
#include <functional>
#include <vector>

namespace convdiag {

/// A value's pixel on a linear axis whose range is not reversed, by the very arithmetic of
/// QCPAxis::coordToPixel, so that a point lands on the same bits as QCustomPlot puts it.
class AxisPixel {
  public:
    explicit AxisPixel(const QCPAxis& axis);

    double operator()(double value) const {
        // The order of QCPAxis::coordToPixel's operations: another order rounds otherwise.
        return vertical_ ? start_ - (value - lower_) / size_ * length_
                         : (value - lower_) / size_ * length_ + start_;
    }

  private:
    bool vertical_;
    double lower_, size_, length_, start_;
};

/// One part of the convergence series: a line through its points in the order given
/// (a step or force that goes back draws back), with a filled circle at every point.
/// Drawing stays fast at a hundred thousand points: a run of vertices within one device
/// pixel column is drawn as its first, lowest, highest and last vertex in the order they
/// come (a vector file's curve comes thinned so for its own device), long lines in short
/// pieces, and the
/// marker is rendered once and stamped, once per pixel. When every point lies inside the
/// axes, as at the home view, a drawing takes each point to its pixel once, straight into
/// those columns and stamps, and draws what QCustomPlot's own road would.
class SeriesCurve : public QCPCurve {
  public:
    /// `points`, when given, are points_of(part), made beforehand.
    SeriesCurve(QCPAxis* x_axis, QCPAxis* y_axis, const SeriesPart& part,
                QSharedPointer<QCPCurveDataContainer> points = {});

    /// Returns the points of `part` in QCustomPlot's container, in order; any thread may
    /// make them.
    static QSharedPointer<QCPCurveDataContainer> points_of(const SeriesPart& part);

    /// Returns whether the line is dashed (the refinement of the last increment).
    bool dashed() const { return line_ == convdiag::LineStyle::dashed; }

    /// Returns whether `part` is this part grown: the same name and look, and the points
    /// drawn so far are the first of its points. Its new points are then added. `known`
    /// of them are known to be those drawn already: as many are not compared again.
    bool extend(const SeriesPart& part, std::size_t known = 0);

    /// Draws straight from the points where they all lie inside the axes (the default),
    /// or, off, always through QCustomPlot's own road, which draws the same pixels.
    void set_direct_drawing(bool on) { direct_ = on; }
    /// Returns whether the last drawing went straight from the points.
    bool drawn_directly() const { return drawn_directly_; }

    /// `drawn` is asked first at every drawing: when it returns true, the curve is on the
    /// painter already (a plot that drew its curves on a worker has copied them in).
    void set_drawn_before(std::function<bool(QCPPainter&)> drawn) {
        drawn_before_ = std::move(drawn);
    }

  protected:
    void draw(QCPPainter* painter) override;
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override;
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                         const QCPScatterStyle& style) const override;

  private:
    /// The extent of the points, kept as they are added; it stands for the data while the
    /// data holds as many points.
    struct Bounds {
        double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
        bool finite = true;
        qsizetype points = 0;
        void add(double x, double y);
    };
    /// A marker to stamp: its top left corner (device pixels) and its half-pixel phase.
    struct Stamp {
        int x, y, phase;
    };

    /// Draws as QCPCurve::draw does when every point lies inside the axes, and returns
    /// true; returns false, having drawn nothing, when QCPCurve::draw must.
    bool draw_directly(QCPPainter* painter);
    /// Draws `kept`, a line thinned to a few vertices per pixel column: a long one in short
    /// pieces, and cut to the axes for a target that ignores clipping.
    void draw_thinned(QCPPainter* painter, QVector<QPointF> kept) const;
    /// Renders the marker for `painter`'s device if it has not been, and returns its reach
    /// around its pixel.
    int prepare_markers(const QCPPainter& painter, const QCPScatterStyle& style) const;
    /// Returns the painter's device offset, and forgets the stamps of the last draw for
    /// one of at most `points` claims.
    QPointF start_stamps(const QCPPainter& painter, int half, std::size_t points) const;
    /// Claims the pixel of `point`; returns whether a marker is to be stamped there, and
    /// where.
    bool claim(QPointF point, QPointF shift, int half, Stamp& stamp) const;

    QColor colour_;
    convdiag::LineStyle line_;
    convdiag::Marker marker_;
    bool square_ = false; ///< the marker is a square, not a circle
    // The marker at the four half-pixel phases, so stamped markers sit on the line.
    mutable std::array<QImage, 4> markers_;
    mutable qreal marker_ratio_ = 0;
    mutable StampGrid stamps_;
    mutable QPoint refused_; ///< the last pixel whose claim was refused in this draw
    Bounds bounds_;
    bool direct_ = true;
    bool drawn_directly_ = false;
    std::vector<Stamp> direct_stamps_; ///< the markers of a direct draw, drawn after its line
    std::function<bool(QCPPainter&)> drawn_before_;
};

} // namespace convdiag
