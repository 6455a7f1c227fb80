#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QCustomPlot;
class QCPItemLine;
class QCPItemText;

namespace convdiag {

/// The boxes pinned on a figure, each with the row of one point, a leader line from the
/// point to it: they are part of the figure, so a saved or copied figure shows them too. They
/// stand on a layer of their own above everything else, made with the first of them, so that
/// until then the figure draws as if there were none, and pinning one draws that layer alone.
class PinnedBoxes {
  public:
    explicit PinnedBoxes(QCustomPlot& plot) : plot_(plot) {}
    PinnedBoxes(const PinnedBoxes&) = delete;
    PinnedBoxes& operator=(const PinnedBoxes&) = delete;

    /// The layer of the pinned boxes.
    static constexpr const char* layer_name = "data_cursor";

    /// Pins a box of `text` beside the point (x, y), in data units, on the side away from
    /// the middle of the axes.
    void pin(double x, double y, const QString& text);
    /// Takes box `index` away.
    void unpin(std::size_t index);

    std::size_t size() const { return pinned_.size(); }
    /// Returns the index of the box pinned at (x, y) with `text`, or size().
    std::size_t find(double x, double y, const QString& text) const;
    /// Returns the texts of the boxes, in the order they were pinned.
    QStringList texts() const;
    /// Returns the place of box `index` in the plot's pixels.
    QRectF box(std::size_t index) const;

    /// Pins on `other` the boxes pinned here, in order.
    void pin_on(PinnedBoxes& other) const;

  private:
    struct Pinned {
        double x, y; ///< the point, in data units
        QString text;
        QCPItemLine* leader;
        QCPItemText* box;
    };
    void redraw();

    QCustomPlot& plot_;
    std::vector<Pinned> pinned_;
};

} // namespace convdiag
