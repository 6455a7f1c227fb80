#pragma once

#include "graphs/core/point_index.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCPItemLine;
class QCPItemText;
class QMouseEvent;

namespace convdiag {

class FigurePlot;

/// The data cursor of a figure window: with the mouse near a point (radius_px), a tooltip
/// gives the point's row (PointRows::text); a click pins that box on the figure, beside its
/// point, and a click on a pinned box, or Esc (unpin_all), takes it away. Nothing is drawn
/// in the figure until the user asks: the tooltip is a window of its own, and the pinned
/// boxes are the plot's (FigurePlot::pinned), which a saved or copied figure draws as the
/// window shows them.
class DataCursor : public QObject {
    Q_OBJECT

  public:
    /// How near the mouse must be to a point, in the window's pixels.
    static constexpr double radius_px = 6;

    /// The cursor of `plot`; a click pins or unpins only while `clicks_pin` says so (not
    /// while the mouse pans or zooms).
    DataCursor(FigurePlot& plot, std::function<bool()> clicks_pin);
    ~DataCursor() override;

    /// Takes the rows behind the points drawn now; the pinned boxes stay.
    void set_points(std::shared_ptr<const PointIndex> points);

    /// Returns the row of the point within radius_px of `pos` (in the plot's pixels), or an
    /// empty text.
    QString text_at(QPointF pos) const;
    /// Returns the text of the tooltip shown now, or an empty text.
    QString hover_text() const { return hover_; }
    /// Returns the texts of the pinned boxes, in the order they were pinned.
    QStringList pinned_texts() const;
    /// Returns the place of a pinned box in the plot's pixels.
    QRectF pinned_box(int index) const;

    /// Takes every pinned box away; returns whether there was one.
    bool unpin_all();

  private:
    std::optional<PointHit> hit_at(QPointF pos) const;
    void moved(QMouseEvent* event);
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);
    void hide_tooltip();
    bool eventFilter(QObject* watched, QEvent* event) override;

    FigurePlot& plot_;
    std::function<bool()> clicks_pin_;
    std::shared_ptr<const PointIndex> points_;
    QString hover_;
    std::optional<QPointF> pressed_at_;
};

} // namespace convdiag
