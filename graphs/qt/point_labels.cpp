#include "graphs/qt/point_labels.h"

#include "base/qt/qt_text.h"
#include "graphs/core/label_geometry.h"
#include "graphs/qt/axis_map.h"
#include "graphs/qt/figure_style.h"

#include <QFontMetricsF>
#include <QHash>

#include <cmath>

namespace convdiag {
namespace {

// Rendered label images are small (tens of pixels square); past this budget the rest of
// the distinct labels are drawn as text each time instead of being kept.
constexpr std::size_t sprite_budget_bytes = 64u << 20;

QString look_key(const PointLabel& label) {
    return QString::fromUtf8(label.text.data(), static_cast<qsizetype>(label.text.size())) +
           QChar(0x1f) + QString::number(label.font_pt) + QChar(0x1f) +
           QString::number(label.dx_pt) + QChar(0x1f) + QString::number(label.dy_pt) + QChar(0x1f) +
           QChar(label.align == HAlign::left ? 'l' : 'c') + QChar(label.arrow ? 'a' : '-');
}

} // namespace

PointLabelLayer::PointLabelLayer(QCPAxisRect* axes, const std::vector<PointLabel>& labels)
    : QCPLayerable(axes->parentPlot()), axes_(axes),
      px_per_pt_(figure_style::pixels_per_point(*axes->parentPlot())) {
    QHash<QString, std::uint32_t> index;
    labels_.reserve(labels.size());
    for (const PointLabel& label : labels)
        labels_.push_back({label.x, label.y, look_for(label, index)});
    for (const Look& look : looks_)
        largest_bounds_ = largest_bounds_.united(look.bounds);
}

std::uint32_t PointLabelLayer::look_for(const PointLabel& label,
                                        QHash<QString, std::uint32_t>& index) {
    const QString key = look_key(label);
    if (auto found = index.constFind(key); found != index.constEnd())
        return *found;

    Look look;
    look.text = from_utf8(label.text);
    look.lines = look.text.split(QChar('\n'));
    look.font = figure_style::font(label.font_pt);
    const QFontMetricsF metrics(look.font, parentPlot());

    // The first line's baseline stands on the offset place; further lines follow below it
    // at 1.2 times the height of a tall lower-case letter.
    LabelMetrics measured;
    measured.ascent = metrics.ascent();
    measured.descent = metrics.descent();
    measured.line_pitch = 1.2 * -metrics.tightBoundingRect("lp").top();
    for (const QString& line : look.lines)
        measured.line_widths.push_back(metrics.horizontalAdvance(line));
    ArrowSizes arrow_sizes;
    arrow_sizes.text_pad = figure_style::arrow_text_pad_pt * px_per_pt_;
    arrow_sizes.shrink = figure_style::arrow_shrink_pt * px_per_pt_;
    arrow_sizes.head_length = figure_style::arrow_head_length * label.font_pt * px_per_pt_;
    arrow_sizes.head_width = figure_style::arrow_head_width * label.font_pt * px_per_pt_;
    const LabelAnchors anchors = label_anchors(label, measured, px_per_pt_, arrow_sizes);

    for (const PixelPoint& origin : anchors.line_origins)
        look.line_origins.emplace_back(origin.x, origin.y);
    const PixelBox& box = anchors.text_box;
    look.text_box = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
    look.bounds = look.text_box;
    if (anchors.arrow) {
        const auto at = [](PixelPoint p) { return QPointF(p.x, p.y); };
        look.arrow.moveTo(at(anchors.arrow->start));
        look.arrow.lineTo(at(anchors.arrow->tip));
        look.arrow.moveTo(at(anchors.arrow->head_left));
        look.arrow.lineTo(at(anchors.arrow->tip));
        look.arrow.lineTo(at(anchors.arrow->head_right));
        look.has_arrow = true;
        look.arrow_width = 1.0 * px_per_pt_;
        const double w = look.arrow_width;
        look.bounds = look.bounds.united(look.arrow.boundingRect().adjusted(-w, -w, w, w));
    }

    looks_.push_back(std::move(look));
    const auto id = static_cast<std::uint32_t>(looks_.size() - 1);
    index.insert(key, id);
    return id;
}

void PointLabelLayer::paint_look(QPainter& painter, const Look& look, QPointF at) const {
    if (look.has_arrow) {
        QPen pen(figure_style::arrow_colour, look.arrow_width);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(look.arrow.translated(at));
    }
    painter.setPen(Qt::black);
    painter.setFont(look.font);
    for (qsizetype i = 0; i < look.lines.size(); ++i)
        painter.drawText(at + look.line_origins[static_cast<std::size_t>(i)], look.lines[i]);
}

const QImage* PointLabelLayer::sprite_of(Look& look, qreal device_pixel_ratio) {
    if (sprite_ratio_ != device_pixel_ratio) {
        // A screen with another pixel ratio needs every image again.
        for (Look& l : looks_) {
            l.sprite = QImage();
            l.sprite_tried = false;
        }
        sprite_bytes_ = 0;
        sprite_ratio_ = device_pixel_ratio;
    }
    if (!look.sprite_tried) {
        look.sprite_tried = true;
        const QRect area = look.bounds.adjusted(-1, -1, 1, 1).toAlignedRect();
        const QSize size(qCeil(area.width() * device_pixel_ratio),
                         qCeil(area.height() * device_pixel_ratio));
        const std::size_t bytes = static_cast<std::size_t>(size.width()) * size.height() * 4;
        if (sprite_bytes_ + bytes <= sprite_budget_bytes) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(device_pixel_ratio);
            // Points must come out at the plot's resolution, not the image's default.
            const int dots_per_meter = qRound(parentPlot()->logicalDpiY() / 0.0254);
            image.setDotsPerMeterX(dots_per_meter);
            image.setDotsPerMeterY(dots_per_meter);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paint_look(painter, look, -QPointF(area.topLeft()));
            painter.end();
            look.sprite = std::move(image);
            look.sprite_origin = area.topLeft();
            sprite_bytes_ += bytes;
        }
    }
    return look.sprite.isNull() ? nullptr : &look.sprite;
}

void PointLabelLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
}

QRect PointLabelLayer::clipRect() const {
    return axes_->rect();
}

void PointLabelLayer::draw(QCPPainter* painter) {
    if (labels_.empty())
        return;
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    const QRectF view = QRectF(axes_->rect());
    // Only labels whose drawing can reach into the axes are looked at further.
    const QRectF reach = view.adjusted(-largest_bounds_.right(), -largest_bounds_.bottom(),
                                       -largest_bounds_.left(), -largest_bounds_.top());

    if (!can_stamp(*painter)) {
        painter->setRenderHint(QPainter::TextAntialiasing);
        // Without clipping (SVG), a label is drawn when its point is in view, its text
        // running over the frame if it must.
        const bool whole_labels = ignores_clip(*painter);
        for (const Placed& label : labels_) {
            const QPointF at(x_axis(label.x), y_axis(label.y));
            if (whole_labels ? view.contains(at)
                             : reach.contains(at) &&
                                   view.intersects(looks_[label.look].bounds.translated(at)))
                paint_look(*painter, looks_[label.look], at);
        }
        return;
    }

    // Stamp in device pixels: the painter's offset is folded into the positions so the
    // images land on whole pixels and are copied, not resampled.
    const QPointF shift(painter->transform().dx(), painter->transform().dy());
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->resetTransform();
    stamps_.reset(view.translated(shift).toAlignedRect());
    for (const Placed& label : labels_) {
        const QPointF at(x_axis(label.x), y_axis(label.y));
        if (!reach.contains(at))
            continue;
        Look& look = looks_[label.look];
        if (!view.intersects(look.bounds.translated(at)))
            continue;
        const int x = qRound(at.x() + shift.x());
        const int y = qRound(at.y() + shift.y());
        if (!stamps_.claim(x, y, label.look))
            continue;
        if (const QImage* sprite = sprite_of(look, ratio))
            painter->drawImage(QPoint(x, y) + look.sprite_origin, *sprite);
        else
            paint_look(*painter, look, QPointF(x, y));
    }
    painter->restore();
}

void PointLabelLayer::text_boxes(const QRectF& area, std::vector<PixelBox>& out) const {
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    for (const Placed& label : labels_) {
        const QPointF at(x_axis(label.x), y_axis(label.y));
        const QRectF box = looks_[label.look].text_box.translated(at);
        if (box.intersects(area))
            out.push_back({box.left(), box.top(), box.right(), box.bottom()});
    }
}

QStringList PointLabelLayer::texts() const {
    QStringList result;
    result.reserve(static_cast<qsizetype>(labels_.size()));
    for (const Placed& label : labels_)
        result.push_back(looks_[label.look].text);
    return result;
}

} // namespace convdiag
