#include "graphs/qt/figure/figure_legend.h"

#include "base/qt/qt_text.h"
#include "graphs/qt/figure/figure_style.h"
#include "graphs/qt/figure/legend_search.h"

#include <cmath>

namespace convdiag {
namespace {

double em(double px_per_pt) {
    return figure_style::text_pt * px_per_pt;
}

} // namespace

FigureLegend::FigureLegend(double px_per_pt, const QFont& font) : px_per_pt_(px_per_pt) {
    const int pad = qRound(figure_style::legend_border_pad * em(px_per_pt));
    setMargins(QMargins(pad, pad, pad, pad));
    setRowSpacing(qRound(figure_style::legend_row_spacing * em(px_per_pt)));
    setFont(font);
    setTextColor(Qt::black);
    setSelectableParts(spNone);
}

void FigureLegend::set_entries(const std::vector<LegendEntry>& entries, bool notes) {
    // A hidden note has no row at all: a row left empty would still take its row spacing,
    // and the legend's placement measures the box that is drawn.
    clearItems();
    for (const LegendEntry& entry : entries)
        if (notes || entry.colour)
            addItem(new LegendRow(this, entry, px_per_pt_));
    setVisible(itemCount() > 0);
}

void FigureLegend::place(const LegendPlacement& placement) {
    location_ = placement.location;
    auto* inset = qobject_cast<QCPLayoutInset*>(layout());
    if (!inset)
        return;
    const QRectF area(inset->rect());
    const PixelBox& box = placement.box;
    for (int i = 0; i < inset->elementCount(); ++i)
        if (inset->elementAt(i) == this)
            inset->setInsetRect(i,
                                QRectF((box.left - area.left()) / area.width(),
                                       (box.top - area.top()) / area.height(),
                                       box.width() / area.width(), box.height() / area.height()));
    inset->update(QCPLayoutElement::upLayout);
}

void FigureLegend::place_when_found(std::shared_ptr<LegendSearch> search) {
    settle();
    search_ = std::move(search);
}

void FigureLegend::settle() {
    if (!search_)
        return;
    const std::shared_ptr<LegendSearch> search = std::move(search_);
    search_.reset();
    // A search that failed leaves the legend where it was.
    if (const std::optional<LegendPlacement>& found = search->wait())
        place(*found);
}

void FigureLegend::draw(QCPPainter* painter) {
    // Its rows are laid out anew with it, before they are drawn.
    settle();
    QColor fill(Qt::white);
    fill.setAlphaF(figure_style::legend_alpha);
    const double line = 1.0 * px_per_pt_;
    const double radius = figure_style::legend_corner_radius * em(px_per_pt_);
    painter->setAntialiasing(true);
    painter->setPen(QPen(figure_style::legend_edge, line));
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(outerRect()).adjusted(line / 2, line / 2, -line / 2, -line / 2),
                             radius, radius);
}

LegendRow::LegendRow(QCPLegend* legend, const LegendEntry& entry, double px_per_pt)
    : QCPAbstractLegendItem(legend), text_(from_utf8(entry.text)), line_(entry.line),
      marker_(entry.marker), px_per_pt_(px_per_pt) {
    if (entry.colour)
        colour_ = QColor(entry.colour->r, entry.colour->g, entry.colour->b);
    setMargins(QMargins(0, 0, 0, 0));
    setSelectable(false);
}

namespace {

/// Returns the ink of "lp" in the legend's font: a row's text as scientific plots measure
/// it, from the top of an "l" to the foot of a "p", without the font's extra leading.
QRectF row_ink(const QCPLegend& legend, const QPaintDevice* device) {
    return QFontMetricsF(legend.font(), device).tightBoundingRect(QStringLiteral("lp"));
}

} // namespace

QSize LegendRow::minimumOuterSizeHint() const {
    // Rows as tall as their ink, half a font size apart: 20 pixels from row to row at 10
    // points. The tails of "y", "p" and the parentheses reach no lower than the "p"'s.
    const QFont& font = parentLegend()->font();
    const int dpi_x = parentPlot()->logicalDpiX(), dpi_y = parentPlot()->logicalDpiY();
    if (measured_ && measured_->font == font && measured_->dpi_x == dpi_x &&
        measured_->dpi_y == dpi_y)
        return measured_->size;
    const QFontMetricsF metrics(font, parentPlot());
    const double handle =
        (figure_style::legend_handle_length + figure_style::legend_handle_pad) * em(px_per_pt_);
    const QSize size(qCeil(handle + metrics.horizontalAdvance(text_)),
                     qRound(row_ink(*parentLegend(), parentPlot()).height()));
    measured_ = Measured{font, dpi_x, dpi_y, size};
    return size;
}

QRect LegendRow::clipRect() const {
    // A glyph may reach a little past the font's height; the legend's box is the limit.
    return parentLegend()->outerRect();
}

void LegendRow::draw(QCPPainter* painter) {
    const QRectF area(rect());
    const double handle = figure_style::legend_handle_length * em(px_per_pt_);
    // The ink of "lp" fills the row; the handle's line stands 0.35 font sizes above the
    // baseline, in the middle of a handle box 0.7 font sizes high, as in scientific plots.
    const QRectF ink = row_ink(*parentLegend(), parentPlot());
    const double baseline = area.top() + (area.height() - ink.height()) / 2 - ink.top();
    const double y = baseline - 0.35 * em(px_per_pt_);
    if (colour_.isValid()) {
        painter->setAntialiasing(true);
        if (line_ != LineStyle::none) {
            QPen pen(colour_, figure_style::line_width_pt * px_per_pt_);
            const QVector<qreal> dashes = figure_style::dash_pattern(line_);
            if (!dashes.isEmpty()) {
                pen.setDashPattern(dashes);
                pen.setCapStyle(Qt::FlatCap);
            }
            painter->setPen(pen);
            painter->drawLine(QLineF(area.left(), y, area.left() + handle, y));
        }
        const QPointF centre(area.left() + handle / 2, y);
        if (marker_ == Marker::filled_circle) {
            painter->setPen(QPen(colour_, figure_style::marker_edge_pt * px_per_pt_));
            painter->setBrush(colour_);
            const double radius = figure_style::marker_size_pt * px_per_pt_ / 2;
            painter->drawEllipse(centre, radius, radius);
        } else if (marker_ != Marker::none) {
            painter->setPen(QPen(colour_, figure_style::open_marker_edge_pt * px_per_pt_));
            painter->setBrush(Qt::NoBrush);
            const double radius = figure_style::open_marker_size_pt * px_per_pt_ / 2;
            if (marker_ == Marker::open_square)
                painter->drawRect(
                    QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
            else
                painter->drawEllipse(centre, radius, radius);
        }
    }
    painter->setFont(parentLegend()->font());
    painter->setPen(parentLegend()->textColor());
    const double text_left =
        area.left() +
        (figure_style::legend_handle_length + figure_style::legend_handle_pad) * em(px_per_pt_);
    painter->drawText(QPointF(text_left, baseline), text_);
}

} // namespace convdiag
