#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/legend_placement.h"
#include "graphs/qt/stamp_grid.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QStringList>
#include <qcustomplot.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace convdiag {

/// Every point label of one figure, drawn by one layerable. A label's offset is in points,
/// so a label and its arrow form the same pixel pattern wherever its point lies: each
/// distinct label is laid out once, and only the labels whose point lies inside the axes
/// are drawn, whole.
///
/// On raster targets, what is drawn more than once is rendered once into an image on a
/// shared sheet and copied from there: a label that recurs often as a whole, and otherwise
/// each of its lines, so that a table whose node changes from row to row (a pair of its own
/// for nearly every label) costs one image per distinct line, not per pair. A line drawn
/// only once is drawn as text, where an image would not pay.
class PointLabelLayer : public QCPLayerable {
  public:
    /// Labels of `axes`, drawn on the plot's current layer.
    PointLabelLayer(QCPAxisRect* axes, const std::vector<PointLabel>& labels);
    ~PointLabelLayer() override;

    /// Takes `labels` in place of those held, as a followed file grows: the labels both
    /// share from the first on are kept with their layout and images, and only those from
    /// the first that differs are let go and laid out anew. Returns how many were kept.
    std::size_t set_labels(const std::vector<PointLabel>& labels);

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
    /// Where a pre-rendered image lies: a rectangle of a sheet, and the offset of its top
    /// left corner from the label's point (device pixels).
    struct Sprite {
        int sheet = -1; ///< none yet, or none to be had
        QRect source;
        QPoint offset;
        bool tried = false;
    };
    /// One line of text at its place around the point.
    struct Line {
        QString text;
        std::uint32_t font = 0;
        QPointF origin;         ///< baseline start, from the point
        QRectF bounds;          ///< what it covers, from the point
        std::uint32_t uses = 0; ///< drawings per drawing of the whole figure
        Sprite sprite;
    };
    /// One distinct label look, laid out in pixels around its point at (0, 0).
    struct Look {
        PointLabel source; ///< what it was laid out from (its point aside)
        QString text;
        std::uint32_t font = 0;
        std::uint32_t first_line = 0, line_count = 0; ///< in look_lines_
        QRectF text_box;
        bool has_arrow = false;
        QPainterPath arrow;     ///< the arrow's shaft and open head
        QRectF bounds;          ///< everything drawn, text and arrow
        std::uint32_t uses = 0; ///< labels that look so
        bool whole = false;     ///< drawn from one image of its own (uses >= whole_label_uses)
        Sprite sprite;
    };
    struct Placed {
        double x, y;
        std::uint32_t look;
    };
    struct Stamp {
        int x, y;
        std::uint32_t look;
    };

    struct Indexes; ///< what is known by its key while the labels are taken in

    std::uint32_t look_for(const PointLabel& label, Indexes& known);
    std::uint32_t font_for(double points);
    std::uint32_t line_for(const QString& text, std::uint32_t font, QPointF origin, double width,
                           Indexes& known);
    bool same(const Placed& placed, const PointLabel& label) const;
    /// Counts `delta` more labels of `look`: whether it is drawn whole, and the uses of its
    /// lines when it is not, follow.
    void count_uses(std::uint32_t look, int delta);
    void paint_arrow(QPainter& painter, const Look& look, QPointF at) const;
    void paint_look(QPainter& painter, const Look& look, QPointF at) const;
    void reset_sprites(qreal device_pixel_ratio);
    bool reserve(Sprite& sprite, const QRectF& bounds);
    void render_pending();

    QCPAxisRect* axes_;
    double px_per_pt_;
    std::vector<QFont> fonts_;
    std::vector<double> font_points_;
    std::vector<QRectF> font_ink_; ///< the ink of "lp": a line's height in scientific plots
    std::vector<Line> lines_;
    std::vector<std::uint32_t> look_lines_;
    std::vector<Look> looks_;
    std::vector<Placed> labels_;
    std::unique_ptr<Indexes> known_; ///< kept for the labels a growing file adds

    // The sheets that hold the rendered images, filled shelf by shelf.
    std::vector<QImage> sheets_;
    QPoint shelf_at_;
    int shelf_height_ = 0;
    std::size_t sheet_bytes_ = 0;
    qreal sprite_ratio_ = 0;
    std::vector<std::uint32_t> pending_looks_, pending_lines_; ///< reserved, not yet rendered
    std::vector<Stamp> stamps_to_draw_;                        ///< reused between drawings
    StampGrid stamps_;
};

} // namespace convdiag
