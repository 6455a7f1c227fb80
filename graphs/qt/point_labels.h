#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/legend_placement.h"
#include "graphs/qt/stamp_grid.h"

#include <QImage>
#include <QPainterPath>
#include <QStringList>
#include <qcustomplot.h>

#include <cstdint>
#include <vector>

namespace convdiag {

/// Every point label of one figure, drawn by one layerable. A label's offset is in points,
/// so a label and its arrow form the same pixel pattern wherever its point lies: each
/// distinct label is laid out once, rendered once into a small image and stamped at its
/// points, and only the labels whose point lies inside the axes are drawn, whole.
class PointLabelLayer : public QCPLayerable {
  public:
    /// Labels of `axes`, drawn on the plot's current layer.
    PointLabelLayer(QCPAxisRect* axes, const std::vector<PointLabel>& labels);

    /// Returns the number of labels (every one is drawn when its point is in view).
    std::size_t size() const { return labels_.size(); }

    /// Appends the boxes of the texts (not the arrows) of the labels whose point lies in
    /// `area`, in widget pixels for the current view.
    void text_boxes(const QRectF& area, std::vector<PixelBox>& out) const;

    /// Returns the texts as drawn, in the order given (for inspection).
    QStringList texts() const;

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

  private:
    /// One distinct label look, laid out in pixels around its point at (0, 0).
    struct Look {
        QString text;
        QStringList lines;
        QFont font;
        std::vector<QPointF> line_origins; ///< baseline start of each line
        QRectF text_box;
        bool has_arrow = false;
        QPainterPath arrow; ///< the arrow's shaft and open head
        double arrow_width = 1;
        QRectF bounds; ///< everything drawn, text and arrow
        QImage sprite; ///< rendered on first use
        QPoint sprite_origin;
        bool sprite_tried = false;
    };
    struct Placed {
        double x, y;
        std::uint32_t look;
    };

    std::uint32_t look_for(const PointLabel& label, QHash<QString, std::uint32_t>& index);
    void paint_look(QPainter& painter, const Look& look, QPointF at) const;
    const QImage* sprite_of(Look& look, qreal device_pixel_ratio);

    QCPAxisRect* axes_;
    double px_per_pt_;
    std::vector<Look> looks_;
    std::vector<Placed> labels_;
    std::size_t sprite_bytes_ = 0;
    qreal sprite_ratio_ = 0;
    StampGrid stamps_;
};

} // namespace convdiag
