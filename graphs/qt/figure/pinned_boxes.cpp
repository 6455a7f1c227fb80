/*
 * Keeps text boxes attached to data points of a plot, each as a leader line and a text item that
 * the plot owns and this class only points to. Pinning creates the layer on first use, adds both
 * items and records them. Later lookups, removals and copies work from that record, and changes
 * end in a replot of the layer.
 */
#include "graphs/qt/figure/pinned_boxes.h"

#include "graphs/qt/figure/figure_style.h"

#include <qcustomplot.h>

namespace convdiag {
namespace {

constexpr double box_offset_px = 14;
constexpr double box_font_pt = 8;
const QColor box_fill{255, 255, 225};
const QColor box_frame{0x60, 0x60, 0x60};

} // namespace

void PinnedBoxes::pin(double x, double y, const QString& text) {
    if (!plot_.layer(layer_name)) {
        plot_.addLayer(layer_name, plot_.layer(plot_.layerCount() - 1), QCustomPlot::limAbove);
        // A buffer of its own is what lets redraw() repaint this layer without the curves.
        plot_.layer(layer_name)->setMode(QCPLayer::lmBuffered);
    }
    QCPLayer* layer = plot_.layer(layer_name);
    const QPointF at(plot_.xAxis->coordToPixel(x), plot_.yAxis->coordToPixel(y));
    const QPointF middle = plot_.axisRect()->rect().center();
    // Pixel y grows downwards. With the middle at (500, 300), a point at (700, 100) sets both
    // flags, so the box hangs from its top right corner at (686, 114), towards the middle.
    const bool left = at.x() > middle.x(), below = at.y() < middle.y();

    auto* leader = new QCPItemLine(&plot_);
    leader->setLayer(layer);
    leader->setPen(QPen(box_frame, 1));
    leader->setTail(QCPLineEnding(QCPLineEnding::esDisc, 5));
    leader->start->setCoords(x, y);
    leader->end->setType(QCPItemPosition::ptAbsolute);
    // Anchored to the start, the end's coordinates are a pixel offset, so the box follows its
    // point when the axes change.
    leader->end->setParentAnchor(leader->start);
    leader->end->setCoords(left ? -box_offset_px : box_offset_px,
                           below ? box_offset_px : -box_offset_px);

    auto* box = new QCPItemText(&plot_);
    box->setLayer(layer);
    box->position->setType(QCPItemPosition::ptAbsolute);
    box->position->setParentAnchor(leader->end);
    box->position->setCoords(0, 0);
    box->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) |
                              (below ? Qt::AlignTop : Qt::AlignBottom));
    box->setTextAlignment(Qt::AlignLeft);
    box->setFont(figure_style::font(box_font_pt, plot_));
    box->setColor(Qt::black);
    box->setPen(QPen(box_frame, 1));
    box->setBrush(box_fill);
    box->setPadding(QMargins(4, 3, 4, 3));
    box->setText(text);
    pinned_.push_back({x, y, text, leader, box});
    redraw();
}

// The index must be below size(), so check find()'s result first. removeItem deletes the items.
void PinnedBoxes::unpin(std::size_t index) {
    plot_.removeItem(pinned_[index].box);
    plot_.removeItem(pinned_[index].leader);
    pinned_.erase(pinned_.begin() + static_cast<std::ptrdiff_t>(index));
    redraw();
}

// Coordinates must match exactly; among duplicates the earliest wins.
std::size_t PinnedBoxes::find(double x, double y, const QString& text) const {
    for (std::size_t i = 0; i < pinned_.size(); ++i)
        if (pinned_[i].x == x && pinned_[i].y == y && pinned_[i].text == text)
            return i;
    return pinned_.size();
}

QStringList PinnedBoxes::texts() const {
    QStringList texts;
    for (const Pinned& p : pinned_)
        texts << p.text;
    return texts;
}

QRectF PinnedBoxes::box(std::size_t index) const {
    const QCPItemText* box = pinned_.at(index).box;
    return QRectF(box->topLeft->pixelPosition(), box->bottomRight->pixelPosition()).normalized();
}

// The other object must not be this one, as pin() grows the vector being walked.
void PinnedBoxes::pin_on(PinnedBoxes& other) const {
    for (const Pinned& p : pinned_)
        other.pin(p.x, p.y, p.text);
}

void PinnedBoxes::redraw() {
    // Only the boxes' own buffer is drawn again, not the million points under them.
    if (QCPLayer* layer = plot_.layer(layer_name))
        layer->replot();
}

} // namespace convdiag
