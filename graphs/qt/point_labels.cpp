#include "graphs/qt/point_labels.h"

#include "base/qt/qt_text.h"
#include "graphs/core/label_geometry.h"
#include "graphs/qt/axis_map.h"
#include "graphs/qt/figure_style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

namespace convdiag {
namespace {

// The sheets that hold rendered labels and lines; past the budget, the rest are drawn as
// text each time.
constexpr int sheet_width = 1024;
constexpr int sheet_height = 256;
constexpr std::size_t sheet_budget_bytes = 48u << 20;

// A label drawn this often per drawing of the figure gets an image of its own: one copy
// instead of one per line. Rarer labels are drawn line by line.
constexpr std::uint32_t whole_label_uses = 8;

/// Appends the bytes of `value` to `key`.
template <typename T> void append_bytes(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

} // namespace

struct PointLabelLayer::Indexes {
    std::unordered_map<std::string, std::uint32_t> looks, lines;
    std::unordered_map<std::string, double> widths;
    std::string key; ///< reused
};

PointLabelLayer::PointLabelLayer(QCPAxisRect* axes, const std::vector<PointLabel>& labels)
    : QCPLayerable(axes->parentPlot()), axes_(axes), px_per_pt_(figure_style::pixels_per_point),
      known_(std::make_unique<Indexes>()) {
    set_labels(labels);
}

PointLabelLayer::~PointLabelLayer() = default;

namespace {

/// Returns whether `a` and `b` are the same bits: what a look's key compares.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

bool PointLabelLayer::same(const Placed& placed, const PointLabel& label) const {
    const PointLabel& look = looks_[placed.look].source;
    return same_bits(placed.x, label.x) && same_bits(placed.y, label.y) &&
           same_bits(look.font_pt, label.font_pt) && same_bits(look.dx_pt, label.dx_pt) &&
           same_bits(look.dy_pt, label.dy_pt) && look.align == label.align &&
           look.arrow == label.arrow && look.text == label.text;
}

std::size_t PointLabelLayer::set_labels(const std::vector<PointLabel>& labels) {
    // A growing file adds labels at the end; Graph #A may change or insert one among the
    // last force levels. Only what follows the first difference is taken in again.
    std::size_t kept = 0;
    const std::size_t common = std::min(labels_.size(), labels.size());
    while (kept < common && same(labels_[kept], labels[kept]))
        ++kept;
    for (std::size_t i = kept; i < labels_.size(); ++i)
        count_uses(labels_[i].look, -1);
    labels_.resize(kept);
    labels_.reserve(labels.size());
    for (std::size_t i = kept; i < labels.size(); ++i) {
        const PointLabel& label = labels[i];
        const std::uint32_t look = look_for(label, *known_);
        count_uses(look, 1);
        labels_.push_back({label.x, label.y, look});
    }
    return kept;
}

void PointLabelLayer::count_uses(std::uint32_t id, int delta) {
    // A label drawn often enough is drawn from an image of its own and leaves its lines
    // alone; a rarer one is drawn line by line, each line counting its uses. So a figure
    // grown label by label decides its images as one drawn whole at once.
    Look& look = looks_[id];
    const std::uint32_t before = look.whole ? 0 : look.uses;
    look.uses = static_cast<std::uint32_t>(static_cast<std::int64_t>(look.uses) + delta);
    look.whole = look.uses >= whole_label_uses;
    const std::uint32_t after = look.whole ? 0 : look.uses;
    if (before == after)
        return;
    for (std::uint32_t i = 0; i < look.line_count; ++i) {
        std::uint32_t& uses = lines_[look_lines_[look.first_line + i]].uses;
        uses = uses - before + after;
    }
}

std::uint32_t PointLabelLayer::font_for(double points) {
    for (std::size_t i = 0; i < font_points_.size(); ++i)
        if (font_points_[i] == points)
            return static_cast<std::uint32_t>(i);
    font_points_.push_back(points);
    fonts_.push_back(figure_style::font(points, *parentPlot()));
    font_ink_.push_back(QFontMetricsF(fonts_.back(), parentPlot()).tightBoundingRect("lp"));
    return static_cast<std::uint32_t>(fonts_.size() - 1);
}

std::uint32_t PointLabelLayer::look_for(const PointLabel& label, Indexes& known) {
    std::string& key = known.key;
    key.assign(label.text);
    key += '\x1f';
    append_bytes(key, label.font_pt);
    append_bytes(key, label.dx_pt);
    append_bytes(key, label.dy_pt);
    key += label.align == HAlign::left ? 'l' : 'c';
    key += label.arrow ? 'a' : '-';
    if (auto found = known.looks.find(key); found != known.looks.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(looks_.size());
    known.looks.emplace(key, id);

    Look look;
    look.source = label;
    look.source.x = look.source.y = 0;
    look.text = from_utf8(label.text);
    look.font = font_for(label.font_pt);
    const QFont& font = fonts_[look.font];
    const QFontMetricsF metrics(font, parentPlot());
    const QStringList lines = look.text.split(QChar('\n'));

    // The text's box as scientific plots measure it, from the top of an "l" to the foot of a
    // "p": the arrow aims at its middle and the legend keeps clear of it.
    LabelMetrics measured;
    measured.ascent = -font_ink_[look.font].top();
    measured.descent = font_ink_[look.font].bottom();
    for (const QString& line : lines) {
        key = line.toStdString();
        append_bytes(key, look.font);
        auto [width, added] = known.widths.try_emplace(key, 0.0);
        if (added)
            width->second = metrics.horizontalAdvance(line);
        measured.line_widths.push_back(width->second);
    }
    ArrowSizes arrow_sizes;
    arrow_sizes.text_pad = figure_style::arrow_text_pad_pt * px_per_pt_;
    arrow_sizes.shrink = figure_style::arrow_shrink_pt * px_per_pt_;
    arrow_sizes.head_length = figure_style::arrow_head_length * label.font_pt * px_per_pt_;
    arrow_sizes.head_width = figure_style::arrow_head_width * label.font_pt * px_per_pt_;
    const LabelAnchors anchors = label_anchors(label, measured, px_per_pt_, arrow_sizes);

    look.first_line = static_cast<std::uint32_t>(look_lines_.size());
    look.line_count = static_cast<std::uint32_t>(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PixelPoint& origin = anchors.line_origins[static_cast<std::size_t>(i)];
        look_lines_.push_back(line_for(lines[i], look.font, QPointF(origin.x, origin.y),
                                       measured.line_widths[static_cast<std::size_t>(i)], known));
    }
    const PixelBox& box = anchors.text_box;
    look.text_box = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
    look.bounds = look.text_box;
    if (anchors.arrow) {
        const auto at = [](PixelPoint p) { return QPointF(p.x, p.y); };
        if (anchors.arrow->has_shaft()) {
            look.arrow.moveTo(at(anchors.arrow->start));
            look.arrow.lineTo(at(anchors.arrow->tip));
        }
        look.arrow.moveTo(at(anchors.arrow->head_left));
        look.arrow.lineTo(at(anchors.arrow->tip));
        look.arrow.lineTo(at(anchors.arrow->head_right));
        look.has_arrow = true;
        const double w = 1.0 * px_per_pt_;
        look.bounds = look.bounds.united(look.arrow.boundingRect().adjusted(-w, -w, w, w));
    }
    looks_.push_back(std::move(look));
    return id;
}

std::uint32_t PointLabelLayer::line_for(const QString& text, std::uint32_t font, QPointF origin,
                                        double width, Indexes& known) {
    std::string& key = known.key;
    key = text.toStdString();
    append_bytes(key, font);
    append_bytes(key, origin.x());
    append_bytes(key, origin.y());
    if (auto found = known.lines.find(key); found != known.lines.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(lines_.size());
    known.lines.emplace(key, id);
    const QFontMetricsF metrics(fonts_[font], parentPlot());
    Line line;
    line.text = text;
    line.font = font;
    line.origin = origin;
    line.bounds = QRectF(origin.x(), origin.y() - metrics.ascent(), width,
                         metrics.ascent() + metrics.descent());
    lines_.push_back(std::move(line));
    return id;
}

void PointLabelLayer::paint_arrow(QPainter& painter, const Look& look, QPointF at) const {
    QPen pen(figure_style::arrow_colour, 1.0 * px_per_pt_);
    pen.setCapStyle(Qt::FlatCap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(look.arrow.translated(at));
}

void PointLabelLayer::paint_look(QPainter& painter, const Look& look, QPointF at) const {
    if (look.has_arrow)
        paint_arrow(painter, look, at);
    painter.setPen(Qt::black);
    painter.setFont(fonts_[look.font]);
    for (std::uint32_t i = 0; i < look.line_count; ++i) {
        const Line& line = lines_[look_lines_[look.first_line + i]];
        painter.drawText(at + line.origin, line.text);
    }
}

void PointLabelLayer::reset_sprites(qreal device_pixel_ratio) {
    if (sprite_ratio_ == device_pixel_ratio)
        return;
    // A screen with another pixel ratio needs every image again.
    for (Look& look : looks_)
        look.sprite = {};
    for (Line& line : lines_)
        line.sprite = {};
    sheets_.clear();
    sheet_bytes_ = 0;
    shelf_at_ = QPoint();
    shelf_height_ = 0;
    sprite_ratio_ = device_pixel_ratio;
}

bool PointLabelLayer::reserve(Sprite& sprite, const QRectF& bounds) {
    sprite.tried = true;
    const QRect area = bounds.adjusted(-1, -1, 1, 1).toAlignedRect();
    const QSize size(qCeil(area.width() * sprite_ratio_), qCeil(area.height() * sprite_ratio_));
    if (size.width() > sheet_width || size.height() > sheet_height)
        return false;
    if (!sheets_.empty() && shelf_at_.x() + size.width() > sheet_width) {
        shelf_at_ = QPoint(0, shelf_at_.y() + shelf_height_);
        shelf_height_ = 0;
    }
    if (sheets_.empty() || shelf_at_.y() + size.height() > sheet_height) {
        const std::size_t bytes = std::size_t{sheet_width} * sheet_height * 4;
        if (sheet_bytes_ + bytes > sheet_budget_bytes)
            return false;
        QImage sheet(sheet_width, sheet_height, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        // Points must come out at the plot's resolution, not the image's default.
        const int dots_per_meter = qRound(parentPlot()->logicalDpiY() / 0.0254);
        sheet.setDotsPerMeterX(dots_per_meter);
        sheet.setDotsPerMeterY(dots_per_meter);
        sheets_.push_back(std::move(sheet));
        sheet_bytes_ += bytes;
        shelf_at_ = QPoint();
        shelf_height_ = 0;
    }
    sprite.sheet = static_cast<int>(sheets_.size() - 1);
    sprite.source = QRect(shelf_at_, size);
    sprite.offset = area.topLeft();
    shelf_at_.rx() += size.width();
    shelf_height_ = std::max(shelf_height_, size.height());
    return true;
}

void PointLabelLayer::render_pending() {
    if (pending_looks_.empty() && pending_lines_.empty())
        return;
    // One painter per sheet for all that is new on it.
    int first = static_cast<int>(sheets_.size());
    for (std::uint32_t id : pending_looks_)
        first = std::min(first, looks_[id].sprite.sheet);
    for (std::uint32_t id : pending_lines_)
        first = std::min(first, lines_[id].sprite.sheet);
    for (int sheet = first; sheet < static_cast<int>(sheets_.size()); ++sheet) {
        QPainter painter(&sheets_[static_cast<std::size_t>(sheet)]);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        auto place = [&](const Sprite& sprite) {
            painter.setClipRect(sprite.source);
            painter.translate(sprite.source.topLeft());
            painter.scale(sprite_ratio_, sprite_ratio_);
            painter.translate(-QPointF(sprite.offset));
        };
        for (std::uint32_t id : pending_looks_) {
            const Look& look = looks_[id];
            if (look.sprite.sheet != sheet)
                continue;
            painter.save();
            place(look.sprite);
            paint_look(painter, look, QPointF(0, 0));
            painter.restore();
        }
        for (std::uint32_t id : pending_lines_) {
            const Line& line = lines_[id];
            if (line.sprite.sheet != sheet)
                continue;
            painter.save();
            place(line.sprite);
            painter.setPen(Qt::black);
            painter.setFont(fonts_[line.font]);
            painter.drawText(line.origin, line.text);
            painter.restore();
        }
    }
    pending_looks_.clear();
    pending_lines_.clear();
}

void PointLabelLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
}

QRect PointLabelLayer::clipRect() const {
    // The whole figure: a label of a point inside the axes may run past their frame.
    return parentPlot()->viewport();
}

void PointLabelLayer::draw(QCPPainter* painter) {
    if (labels_.empty())
        return;
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    // As in scientific plots, a label is drawn whole when its point is inside the axes and
    // not at all otherwise: the text of a point near the frame runs over it rather than
    // being cut, and no text stands for a point out of view.
    const QRectF view = QRectF(axes_->rect());

    if (!can_stamp(*painter)) {
        painter->setRenderHint(QPainter::TextAntialiasing);
        for (const Placed& label : labels_) {
            const QPointF at(x_axis(label.x), y_axis(label.y));
            if (view.contains(at))
                paint_look(*painter, looks_[label.look], at);
        }
        return;
    }

    // Stamp in device pixels: the painter's offset is folded into the positions so the
    // images land on whole pixels and are copied, not resampled. What is drawn as text
    // stands on the same whole pixels, so it looks the same as its images.
    const QPointF shift(painter->transform().dx(), painter->transform().dy());
    reset_sprites(painter->device()->devicePixelRatioF());
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::TextAntialiasing);
    stamps_.reset(view.translated(shift).toAlignedRect(), labels_.size());

    // First what is drawn where, and the images it needs, made in one go per sheet.
    stamps_to_draw_.clear();
    for (const Placed& label : labels_) {
        const QPointF at(x_axis(label.x), y_axis(label.y));
        if (!view.contains(at))
            continue;
        const int x = qRound(at.x() + shift.x());
        const int y = qRound(at.y() + shift.y());
        if (!stamps_.claim(x, y, label.look))
            continue;
        stamps_to_draw_.push_back({x, y, label.look});
        Look& look = looks_[label.look];
        if (look.whole) {
            if (!look.sprite.tried && reserve(look.sprite, look.bounds))
                pending_looks_.push_back(label.look);
            continue;
        }
        for (std::uint32_t i = 0; i < look.line_count; ++i) {
            const std::uint32_t id = look_lines_[look.first_line + i];
            Line& line = lines_[id];
            if (line.uses >= 2 && !line.sprite.tried && reserve(line.sprite, line.bounds))
                pending_lines_.push_back(id);
        }
    }
    render_pending();

    auto copy = [&](const Sprite& sprite, int x, int y) {
        painter->drawImage(QRectF(QPointF(x + sprite.offset.x(), y + sprite.offset.y()),
                                  QSizeF(sprite.source.size()) / sprite_ratio_),
                           sheets_[static_cast<std::size_t>(sprite.sheet)], QRectF(sprite.source));
    };
    for (const Stamp& stamp : stamps_to_draw_) {
        const Look& look = looks_[stamp.look];
        const QPointF at(stamp.x, stamp.y);
        if (look.whole) {
            if (look.sprite.sheet >= 0)
                copy(look.sprite, stamp.x, stamp.y);
            else
                paint_look(*painter, look, at);
            continue;
        }
        if (look.has_arrow)
            paint_arrow(*painter, look, at);
        for (std::uint32_t i = 0; i < look.line_count; ++i) {
            const Line& line = lines_[look_lines_[look.first_line + i]];
            // A line that once recurred may no longer (a label let go): drawn as text, as in
            // a figure drawn anew.
            if (line.uses >= 2 && line.sprite.sheet >= 0) {
                copy(line.sprite, stamp.x, stamp.y);
            } else {
                painter->setPen(Qt::black);
                painter->setFont(fonts_[line.font]);
                painter->drawText(at + line.origin, line.text);
            }
        }
    }
    painter->restore();
}

void PointLabelLayer::text_boxes(const QRectF& area, std::vector<PixelBox>& out) const {
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    for (const Placed& label : labels_) {
        const QPointF at(x_axis(label.x), y_axis(label.y));
        const QRectF box = looks_[label.look].text_box.translated(at);
        if (area.contains(at) && box.intersects(area))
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
