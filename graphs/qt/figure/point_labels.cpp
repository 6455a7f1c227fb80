#include "graphs/qt/figure/point_labels.h"

#include "base/qt/off_ui_thread.h"
#include "base/qt/qt_text.h"
#include "graphs/core/label_geometry.h"
#include "graphs/core/vector_thinning.h"
#include "graphs/qt/figure/axis_map.h"
#include "graphs/qt/figure/figure_style.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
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

// The bytes before a mask's coverage that give each of its rows' inked columns.
constexpr int mask_span_bytes = 4;

/// Returns whether `a` and `b` are the same bits: what a style compares, so that a label
/// with a size that is not a number still finds its own and no other.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::size_t mix(std::size_t seed, std::uint64_t value) {
    // The 64-bit finaliser of MurmurHash3 over the running seed: the ids are small and
    // dense, and std::hash of an integer is the integer itself.
    std::uint64_t h = seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb93fe1e5ccfdULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

constexpr std::uint32_t no_text = 0xffffffffu;

/// Returns whether `painter` writes a vector file (SVG or PDF), where every label drawn is
/// kept in the file whether the page can show it or not.
bool writes_vectors(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && (engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Pdf);
}

/// A look by what makes it: its style, its first line's text and the text of the rest.
struct LookKey {
    std::uint32_t style, first, rest;
    bool operator==(const LookKey&) const = default;
};
struct LookKeyHash {
    std::size_t operator()(const LookKey& k) const { return mix(mix(k.style, k.first), k.rest); }
};

/// A line by its text, font and place around the point.
struct LineKey {
    std::uint32_t text, font;
    std::uint64_t x, y;
    bool operator==(const LineKey&) const = default;
};
struct LineKeyHash {
    std::size_t operator()(const LineKey& k) const {
        return mix(mix(mix(k.text, k.font), k.x), k.y);
    }
};

/// Looks texts up by a view of their bytes, without making a string of them.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

} // namespace

struct PointLabelLayout::Indexes {
    std::unordered_map<LookKey, std::uint32_t, LookKeyHash> looks;
    std::unordered_map<LineKey, std::uint32_t, LineKeyHash> lines;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> texts;
    std::unordered_map<std::uint64_t, double> widths; ///< by text and font
    std::vector<QFontMetricsF> metrics;               ///< one per font
    LabelMetrics measured;                            ///< reused
    QImage device; ///< of the layout's resolution: what fonts are made for and measured on
};

/// One image of a label or of a line, and where it lands on the window's image.
struct PointLabelLayer::Blit {
    int left, top;      ///< on the window's image, in its device pixels
    std::uint32_t mask; ///< where its coverage starts in the masks (black only)
    std::int32_t sheet; ///< the sheet that holds it (otherwise)
    std::int16_t x, y;  ///< on the sheet
    std::int16_t width, height;
};

/// Labels a worker blends into the window's image: what it needs, copied or shared so that
/// nothing the UI thread changes meanwhile is read, and the screen it makes.
struct PointLabelLayer::Composition {
    Screen screen;      ///< what the window shows once the images are blended in
    bool blank = false; ///< the worker makes the image (else it goes on with its own)
    QSize size;         ///< of a blank image
    QImage::Format format = QImage::Format_Alpha8;
    std::vector<Blit> blits;
    std::shared_ptr<const std::vector<std::uint8_t>> masks;
    std::vector<QImage> sheets; ///< shared with the layer until it draws on one
    bool black = false;
    std::size_t labels = 0;   ///< how many of the layer's labels it shows
    std::size_t prepared = 0; ///< labels whose images are sought, from the first
    std::uint64_t generation = 0;
    std::atomic<bool> cancelled{false};
};

PointLabelLayout::PointLabelLayout(int dpi)
    : dpi_(dpi), px_per_pt_(figure_style::pixels_per_point), known_(std::make_unique<Indexes>()) {
    // Fonts take their size in pixels from the logical resolution of the device they are
    // made for; an image of the plot's gives what the plot itself would.
    known_->device = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dots_per_meter = qRound(dpi / 0.0254);
    known_->device.setDotsPerMeterX(dots_per_meter);
    known_->device.setDotsPerMeterY(dots_per_meter);
}

PointLabelLayout::PointLabelLayout(const PointLabelLayout& other)
    : dpi_(other.dpi_), px_per_pt_(other.px_per_pt_), fonts_(other.fonts_), styles_(other.styles_),
      texts_(other.texts_), lines_(other.lines_), arrows_(other.arrows_),
      look_lines_(other.look_lines_), looks_(other.looks_), labels_(other.labels_),
      known_(other.known_ ? std::make_unique<Indexes>(*other.known_) : nullptr),
      arrow_labels_(other.arrow_labels_) {
    // The images are drawn for a device by the layer that holds the layout: the copy's
    // layer draws its own.
    for (Line& line : lines_)
        line.sprite = {};
    for (Look& look : looks_)
        look.sprite = -1;
}

PointLabelLayout::PointLabelLayout(PointLabelLayout&&) noexcept = default;
PointLabelLayout& PointLabelLayout::operator=(PointLabelLayout&&) noexcept = default;
PointLabelLayout::~PointLabelLayout() = default;

PointLabelLayer::PointLabelLayer(QCPAxisRect* axes, const std::vector<PointLabel>& labels,
                                 DrawnFor drawn_for)
    : PointLabelLayer(axes, PointLabelLayout(axes->parentPlot()->logicalDpiY()), drawn_for) {
    set_labels(labels);
}

PointLabelLayer::PointLabelLayer(QCPAxisRect* axes, PointLabelLayout&& laid_out, DrawnFor drawn_for)
    : QCPLayerable(axes->parentPlot()), axes_(axes), drawn_for_(drawn_for),
      layout_(std::move(laid_out)), masks_(std::make_shared<std::vector<std::uint8_t>>()) {
    drawing_.start();
    connect(parentPlot(), &QCustomPlot::beforeReplot, this, [this] { drawing_.restart(); });
    // The next turn of preparing labels. A timer of no delay, not a posted call: posted calls
    // run before the timers already due, so the first turn of preparing followed the first
    // drawing as one wait.
    rest_timer_ = new QTimer(this);
    rest_timer_->setSingleShot(true);
    rest_timer_->setInterval(0);
    connect(rest_timer_, &QTimer::timeout, this, [this] {
        drawing_.restart();
        if (QCPLayer* own = layer())
            own->replot();
    });
    composition_watcher_ = new QFutureWatcher<void>(this);
    connect(composition_watcher_, &QFutureWatcher<void>::finished, this,
            &PointLabelLayer::composed);
}

PointLabelLayer::~PointLabelLayer() {
    // The worker holds all it uses; it only needs to stop.
    if (composing_)
        composing_->cancelled = true;
}

bool PointLabelLayout::same(const Placed& placed, const PointLabel& label) const {
    const Look& look = looks_[placed.look];
    const Style& style = styles_[look.style];
    if (!same_bits(placed.x, label.x) || !same_bits(placed.y, label.y) ||
        !same_bits(style.font_pt, label.font_pt) || !same_bits(style.dx_pt, label.dx_pt) ||
        !same_bits(style.dy_pt, label.dy_pt) || style.align != label.align ||
        style.arrow != label.arrow)
        return false;
    // The text, line by line, as the look holds it.
    std::string_view rest = label.text;
    for (std::uint32_t i = 0; i < look.line_count; ++i) {
        const std::string& line = texts_[lines_[look_lines_[look.first_line + i]].text].utf8;
        if (rest.substr(0, line.size()) != line)
            return false;
        rest.remove_prefix(line.size());
        if (i + 1 < look.line_count) {
            if (rest.empty() || rest.front() != '\n')
                return false;
            rest.remove_prefix(1);
        }
    }
    return rest.empty();
}

std::size_t PointLabelLayout::set_labels(const std::vector<PointLabel>& labels, std::size_t known) {
    // A growing file adds labels at the end; Graph #A may change or insert one among the
    // last force levels. Only what follows the first difference is taken in again.
    const std::size_t common = std::min(labels_.size(), labels.size());
    std::size_t kept = std::min(known, common);
    while (kept < common && same(labels_[kept], labels[kept]))
        ++kept;
    for (std::size_t i = kept; i < labels_.size(); ++i)
        count_uses(labels_[i].look, -1);
    labels_.resize(kept);
    // Room for the first labels exactly, and for a growing file's an eighth more at a time:
    // room for one more label each append copied them all each time.
    if (labels.size() > labels_.capacity())
        labels_.reserve(labels_.empty()
                            ? labels.size()
                            : std::max(labels.size(), labels_.capacity() + labels_.capacity() / 8));
    for (std::size_t i = kept; i < labels.size(); ++i) {
        const PointLabel& label = labels[i];
        const std::uint32_t look = look_for(label);
        count_uses(look, 1);
        labels_.push_back({label.x, label.y, look});
    }
    return kept;
}

std::size_t PointLabelLayer::set_labels(const std::vector<PointLabel>& labels, std::size_t known) {
    const std::size_t kept = layout_.set_labels(labels, known);
    placed_for_.reset();
    // What the screen's image shows, or one being made, of the labels let go is stale.
    if (kept < screen_.at.size() || (composing_ && kept < composing_->labels) ||
        (preparing_ && kept < preparing_->labels))
        invalidate_screen();
    return kept;
}

void PointLabelLayout::count_uses(std::uint32_t id, int delta) {
    // A label drawn often enough is drawn from an image of its own and leaves its lines
    // alone; a rarer one is drawn line by line, each line counting its uses. So a figure
    // grown label by label decides its images as one drawn whole at once.
    Look& look = looks_[id];
    const std::uint32_t before = look.whole ? 0 : look.uses;
    look.uses = static_cast<std::uint32_t>(static_cast<std::int64_t>(look.uses) + delta);
    if (look.arrow >= 0)
        arrow_labels_ = static_cast<std::size_t>(static_cast<std::int64_t>(arrow_labels_) + delta);
    look.whole = look.uses >= whole_label_uses;
    const std::uint32_t after = look.whole ? 0 : look.uses;
    if (before == after)
        return;
    for (std::uint32_t i = 0; i < look.line_count; ++i) {
        std::uint32_t& uses = lines_[look_lines_[look.first_line + i]].uses;
        uses = uses - before + after;
    }
}

std::uint32_t PointLabelLayout::style_for(const PointLabel& label) {
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        const Style& s = styles_[i];
        if (same_bits(s.font_pt, label.font_pt) && same_bits(s.dx_pt, label.dx_pt) &&
            same_bits(s.dy_pt, label.dy_pt) && s.align == label.align && s.arrow == label.arrow)
            return static_cast<std::uint32_t>(i);
    }
    Style style{label.font_pt, label.dx_pt, label.dy_pt, label.align, label.arrow, 0};
    style.font = static_cast<std::uint32_t>(fonts_.size());
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (same_bits(fonts_[i].points, label.font_pt))
            style.font = static_cast<std::uint32_t>(i);
    if (style.font == fonts_.size()) {
        Font font;
        font.points = label.font_pt;
        font.font = figure_style::font(label.font_pt, known_->device);
        const QFontMetricsF& metrics = known_->metrics.emplace_back(font.font, &known_->device);
        font.ascent = metrics.ascent();
        font.descent = metrics.descent();
        font.ink = metrics.tightBoundingRect("lp");
        fonts_.push_back(std::move(font));
    }
    styles_.push_back(style);
    return static_cast<std::uint32_t>(styles_.size() - 1);
}

std::uint32_t PointLabelLayout::text_for(std::string_view text) {
    if (auto found = known_->texts.find(text); found != known_->texts.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back({std::string(text), from_utf8(text)});
    known_->texts.emplace(texts_.back().utf8, id);
    return id;
}

double PointLabelLayout::width_of(std::uint32_t text, std::uint32_t font) {
    auto [width, added] = known_->widths.try_emplace((std::uint64_t{text} << 32) | font, 0.0);
    if (added)
        width->second = known_->metrics[font].horizontalAdvance(texts_[text].text);
    return width->second;
}

std::uint32_t PointLabelLayout::look_for(const PointLabel& label) {
    // A look is known by a few ids: its style, its first line and the rest of its text.
    // Only a look not seen before is measured and laid out, from what its texts and font
    // already know.
    const std::uint32_t style_id = style_for(label);
    const std::string_view text = label.text;
    const std::size_t cut = text.find('\n');
    const std::uint32_t first = text_for(text.substr(0, cut));
    const std::uint32_t rest =
        cut == std::string_view::npos ? no_text : text_for(text.substr(cut + 1));
    const LookKey key{style_id, first, rest};
    if (auto found = known_->looks.find(key); found != known_->looks.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(looks_.size());
    known_->looks.emplace(key, id);

    const Style style = styles_[style_id];
    const Font& font = fonts_[style.font];
    Look look;
    look.style = style_id;

    // The lines: the first, and those of the rest, each a text of its own.
    const auto line_start = static_cast<std::uint32_t>(look_lines_.size());
    std::uint32_t line_texts[2] = {first, rest};
    std::vector<std::uint32_t> many; // only for a label of more than two lines
    const std::uint32_t* ids = line_texts;
    std::size_t count = rest == no_text ? 1 : 2;
    if (rest != no_text && texts_[rest].utf8.find('\n') != std::string::npos) {
        many.push_back(first);
        std::string_view tail = text.substr(cut + 1);
        for (;;) {
            const std::size_t next = tail.find('\n');
            many.push_back(text_for(tail.substr(0, next)));
            if (next == std::string_view::npos)
                break;
            tail.remove_prefix(next + 1);
        }
        ids = many.data();
        count = many.size();
    }

    // The text's box as scientific plots measure it, from the top of an "l" to the foot of a
    // "p": the arrow aims at its middle and the legend keeps clear of it.
    LabelMetrics& measured = known_->measured;
    measured.ascent = -font.ink.top();
    measured.descent = font.ink.bottom();
    measured.line_widths.clear();
    for (std::size_t i = 0; i < count; ++i)
        measured.line_widths.push_back(width_of(ids[i], style.font));
    ArrowSizes arrow_sizes;
    arrow_sizes.text_pad = figure_style::arrow_text_pad_pt * px_per_pt_;
    arrow_sizes.shrink = figure_style::arrow_shrink_pt * px_per_pt_;
    arrow_sizes.head_length = figure_style::arrow_head_length * label.font_pt * px_per_pt_;
    arrow_sizes.head_width = figure_style::arrow_head_width * label.font_pt * px_per_pt_;
    const LabelAnchors anchors = label_anchors(label, measured, px_per_pt_, arrow_sizes);

    look.first_line = line_start;
    look.line_count = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const PixelPoint& origin = anchors.line_origins[i];
        look_lines_.push_back(
            line_for(ids[i], style.font, QPointF(origin.x, origin.y), measured.line_widths[i]));
    }
    const PixelBox& box = anchors.text_box;
    look.text_box = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
    if (anchors.arrow) {
        const auto at = [](PixelPoint p) { return QPointF(p.x, p.y); };
        Arrow arrow;
        if (anchors.arrow->has_shaft()) {
            arrow.path.moveTo(at(anchors.arrow->start));
            arrow.path.lineTo(at(anchors.arrow->tip));
        }
        arrow.path.moveTo(at(anchors.arrow->head_left));
        arrow.path.lineTo(at(anchors.arrow->tip));
        arrow.path.lineTo(at(anchors.arrow->head_right));
        const double w = 1.0 * px_per_pt_;
        arrow.bounds = look.text_box.united(arrow.path.boundingRect().adjusted(-w, -w, w, w));
        look.arrow = static_cast<std::int32_t>(arrows_.size());
        arrows_.push_back(std::move(arrow));
    }
    looks_.push_back(look);
    return id;
}

const QRectF& PointLabelLayout::bounds(const Look& look) const {
    return look.arrow >= 0 ? arrows_[static_cast<std::size_t>(look.arrow)].bounds : look.text_box;
}

std::uint32_t PointLabelLayout::line_for(std::uint32_t text, std::uint32_t font, QPointF origin,
                                         double width) {
    const LineKey key{text, font, bits_of(origin.x()), bits_of(origin.y())};
    if (auto found = known_->lines.find(key); found != known_->lines.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(lines_.size());
    known_->lines.emplace(key, id);
    const Font& f = fonts_[font];
    Line line;
    line.text = text;
    line.font = font;
    line.origin = origin;
    line.bounds = QRectF(origin.x(), origin.y() - f.ascent, width, f.ascent + f.descent);
    lines_.push_back(line);
    return id;
}

void PointLabelLayer::paint_arrow(QPainter& painter, const Look& look, QPointF at) const {
    QPen pen(figure_style::arrow_colour, 1.0 * layout_.px_per_pt_);
    pen.setCapStyle(Qt::FlatCap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(layout_.arrows_[static_cast<std::size_t>(look.arrow)].path.translated(at));
}

void PointLabelLayer::paint_look(QPainter& painter, const Look& look, QPointF at) const {
    if (look.arrow >= 0)
        paint_arrow(painter, look, at);
    painter.setPen(Qt::black);
    painter.setFont(layout_.fonts_[layout_.styles_[look.style].font].font);
    for (std::uint32_t i = 0; i < look.line_count; ++i) {
        const Line& line = layout_.lines_[layout_.look_lines_[look.first_line + i]];
        painter.drawText(at + line.origin, layout_.texts_[line.text].text);
    }
}

PointLabelLayer::Sprite& PointLabelLayer::sprite_of(Look& look) {
    if (look.sprite < 0) {
        look.sprite = static_cast<std::int32_t>(look_sprites_.size());
        look_sprites_.emplace_back();
    }
    return look_sprites_[static_cast<std::size_t>(look.sprite)];
}

void PointLabelLayer::reset_sprites(qreal device_pixel_ratio) {
    if (sprite_ratio_ == device_pixel_ratio)
        return;
    // A screen with another pixel ratio needs every image again.
    for (Look& look : layout_.looks_)
        look.sprite = -1;
    look_sprites_.clear();
    masks_ = std::make_shared<std::vector<std::uint8_t>>();
    invalidate_screen();
    for (Line& line : layout_.lines_)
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
        first = std::min(first,
                         look_sprites_[static_cast<std::size_t>(layout_.looks_[id].sprite)].sheet);
    for (std::uint32_t id : pending_lines_)
        first = std::min(first, layout_.lines_[id].sprite.sheet);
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
            const Look& look = layout_.looks_[id];
            const Sprite& sprite = look_sprites_[static_cast<std::size_t>(look.sprite)];
            if (sprite.sheet != sheet)
                continue;
            painter.save();
            place(sprite);
            paint_look(painter, look, QPointF(0, 0));
            painter.restore();
        }
        for (std::uint32_t id : pending_lines_) {
            const Line& line = layout_.lines_[id];
            if (line.sprite.sheet != sheet)
                continue;
            painter.save();
            place(line.sprite);
            painter.setPen(Qt::black);
            painter.setFont(layout_.fonts_[line.font].font);
            painter.drawText(line.origin, layout_.texts_[line.text].text);
            painter.restore();
        }
    }
    for (std::uint32_t id : pending_looks_)
        keep_mask(look_sprites_[static_cast<std::size_t>(layout_.looks_[id].sprite)]);
    for (std::uint32_t id : pending_lines_)
        keep_mask(layout_.lines_[id].sprite);
    pending_looks_.clear();
    pending_lines_.clear();
}

void PointLabelLayer::keep_mask(Sprite& sprite) {
    // Black text is all its alpha: its coverage alone is kept, a quarter of the bytes to blend.
    // Each row is looked at whole (no early way out) so that the compiler takes many pixels
    // at once: a table of varied nodes has thousands of line images.
    const QImage& sheet = sheets_[static_cast<std::size_t>(sprite.sheet)];
    const QRect& r = sprite.source;
    const int width = r.width(), height = r.height();
    quint32 colour = 0;
    for (int row = 0; row < height; ++row) {
        const auto* pixels =
            reinterpret_cast<const quint32*>(sheet.constScanLine(r.top() + row)) + r.left();
        for (int col = 0; col < width; ++col)
            colour |= pixels[col] & 0x00ffffffu;
    }
    sprite.black = colour == 0;
    if (!sprite.black)
        return;
    // A worker may be blending from the masks: it keeps the ones it has.
    if (masks_.use_count() > 1)
        masks_ = std::make_shared<std::vector<std::uint8_t>>(*masks_);
    std::vector<std::uint8_t>& masks = *masks_;
    // Each row's inked columns come first, [from, to) as two 16-bit numbers: most of a
    // line's image is the empty space around its glyphs, which blending leaves unchanged.
    const std::size_t spans = masks.size();
    const std::size_t rows = static_cast<std::size_t>(height);
    masks.resize(spans + mask_span_bytes * rows + rows * static_cast<std::size_t>(width));
    sprite.mask = static_cast<std::uint32_t>(spans + mask_span_bytes * rows);
    for (int row = 0; row < height; ++row) {
        const auto* pixels =
            reinterpret_cast<const quint32*>(sheet.constScanLine(r.top() + row)) + r.left();
        std::uint8_t* coverage = masks.data() + sprite.mask +
                                 static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int col = 0; col < width; ++col)
            coverage[col] = static_cast<std::uint8_t>(pixels[col] >> 24);
        int to = width;
        while (to > 0 && coverage[to - 1] == 0)
            --to;
        int from = 0;
        while (from < to && coverage[from] == 0)
            ++from;
        const auto from16 = static_cast<std::uint16_t>(from), to16 = static_cast<std::uint16_t>(to);
        std::uint8_t* span = masks.data() + spans + mask_span_bytes * static_cast<std::size_t>(row);
        std::memcpy(span, &from16, 2);
        std::memcpy(span + 2, &to16, 2);
    }
}

namespace {

/// Each channel of the premultiplied pixel `x` times `a` / 255, rounded as Qt's raster
/// engine rounds it.
inline quint32 byte_mul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

/// Blends `n` pixels of black's coverage `source` over `target`: t = s + t * (255 - s) / 255,
/// rounded as the raster engine rounds the alpha of source over. In 16 bits, so that the
/// compiler does many pixels at once.
void blend_coverage(const std::uint8_t* __restrict source, std::uint8_t* __restrict target, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint16_t s = source[i];
        std::uint16_t t = static_cast<std::uint16_t>(target[i] * (255 - s));
        t = static_cast<std::uint16_t>((t + (t >> 8) + 0x80) >> 8);
        target[i] = static_cast<std::uint8_t>(s + t);
    }
}

/// A rectangle's sides, least first, for QRectF's contains and intersects spelled out:
/// they are calls into Qt, and a million labels asked on every drawing and every placing
/// of the legend cost tens of milliseconds. The same comparisons in the same order give
/// the same answers.
struct Sides {
    explicit Sides(const QRectF& r)
        : left(std::min(r.left(), r.right())), right(std::max(r.left(), r.right())),
          top(std::min(r.top(), r.bottom())), bottom(std::max(r.top(), r.bottom())) {}
    bool empty() const { return left == right || top == bottom; }
    /// QRectF::contains of a point, for a rectangle not empty.
    bool holds(double x, double y) const {
        return !(x < left || x > right) && !(y < top || y > bottom);
    }
    double left, right, top, bottom;
};

constexpr QPoint no_stamp(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());

// Past this many labels to blend, a worker blends them: sixteen thousand labels of their own
// take about 6 ms on the UI thread, a hundred thousand 35 ms, a million half a second.
constexpr std::size_t compose_on_worker_from = 16384;

// The worker looks whether it is still wanted after each run of this many images.
constexpr std::size_t blits_per_look = 8192;

// The images of many labels are sought in batches of this many (about 2 ms of labels of their
// own), until a drawing has spent this long; the next drawing, a turn of the event loop
// later, goes on.
constexpr std::size_t prepare_batch = 4096;
constexpr qint64 preparing_budget_ms = 30;

// Up to this many images to blend (a few milliseconds), the drawing blends them itself.
constexpr std::size_t blend_here_up_to = 16384;

/// Returns whether at most one label in twenty drawn at `before` stands elsewhere at `now`:
/// an image of the labels at `before` still shows nearly what `now` would.
bool few_moved(const std::vector<QPoint>& before, const std::vector<QPoint>& now) {
    const std::size_t common = std::min(before.size(), now.size());
    std::size_t moved = 0;
    for (std::size_t i = 0; i < common; ++i)
        moved += before[i] != now[i] ? 1 : 0;
    return moved * 20 <= now.size();
}

} // namespace

void PointLabelLayer::blend(QImage& image, const Blit* first, const Blit* last,
                            const std::uint8_t* masks, const std::vector<QImage>& sheets,
                            bool black) {
    const int width = image.width(), height = image.height();
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    uchar* const bits = image.bits();
    for (const Blit* b = first; b != last; ++b) {
        const int col_from = std::max(0, -b->left),
                  col_to = std::min<int>(b->width, width - b->left);
        const int row_from = std::max(0, -b->top),
                  row_to = std::min<int>(b->height, height - b->top);
        if (col_from >= col_to)
            continue;
        if (black) {
            // A coverage of 0 leaves the pixel as it is: only each row's inked columns are
            // blended.
            const std::uint8_t* spans = masks + b->mask - mask_span_bytes * b->height;
            for (int row = row_from; row < row_to; ++row) {
                std::uint16_t from = 0, to = 0;
                std::memcpy(&from, spans + mask_span_bytes * row, 2);
                std::memcpy(&to, spans + mask_span_bytes * row + 2, 2);
                const int first = std::max<int>(col_from, from), end = std::min<int>(col_to, to);
                if (first >= end)
                    continue;
                const std::uint8_t* s = masks + b->mask + static_cast<std::size_t>(row) * b->width;
                std::uint8_t* d = bits + static_cast<std::size_t>(b->top + row) * stride + b->left;
                blend_coverage(s + first, d + first, end - first);
            }
            continue;
        }
        const QImage& sheet = sheets[static_cast<std::size_t>(b->sheet)];
        for (int row = row_from; row < row_to; ++row) {
            const auto* s =
                reinterpret_cast<const quint32*>(sheet.constScanLine(b->y + row)) + b->x;
            auto* d =
                reinterpret_cast<quint32*>(bits + static_cast<std::size_t>(b->top + row) * stride) +
                b->left;
            for (int c = col_from; c < col_to; ++c) {
                const quint32 alpha = s[c] >> 24;
                if (alpha != 0)
                    d[c] = alpha == 255 ? s[c] : s[c] + byte_mul(d[c], 255 - alpha);
            }
        }
    }
}

void PointLabelLayer::compose(Composition& job, int ratio) {
    Screen& made = job.screen;
    if (job.blank) {
        // An image of the same kind handed over (the one the screen showed before, let
        // go) is cleared and drawn on again; a new one costs its pages afresh.
        if (made.image.size() != job.size || made.image.format() != job.format)
            made.image = QImage(job.size, job.format);
        made.image.setDevicePixelRatio(ratio);
        made.image.fill(0);
    }
    const Blit* first = job.blits.data();
    const Blit* const end = first + job.blits.size();
    while (first != end && !job.cancelled.load(std::memory_order_relaxed)) {
        const Blit* last = first + std::min<std::size_t>(blits_per_look, end - first);
        blend(made.image, first, last, job.masks->data(), job.sheets, job.black);
        first = last;
    }
}

bool PointLabelLayer::blits_for(std::size_t from, std::size_t to, StampGrid& grid,
                                const QRect& cover, int ratio, bool black, std::vector<Blit>& out) {
    // What is drawn where, and the images it needs. Everything comes from an image here: a
    // label with an arrow as a whole, any other line by line, however often it recurs (its
    // lines are shared with other labels, where a table of varied nodes has more pairs than
    // the sheets hold).
    bool all_have_images = true;
    stamps_to_draw_.clear();
    for (std::size_t i = from; i < to; ++i) {
        const QPoint at = placed_at_[i];
        const std::uint32_t id = layout_.labels_[i].look;
        if (at == no_stamp || !grid.claim(at.x(), at.y(), id))
            continue;
        stamps_to_draw_.push_back({at.x(), at.y(), id});
        Look& look = layout_.looks_[id];
        if (look.arrow >= 0) {
            Sprite& sprite = sprite_of(look);
            if (!sprite.tried && reserve(sprite, layout_.bounds(look)))
                pending_looks_.push_back(id);
            all_have_images = all_have_images && sprite.sheet >= 0;
            continue;
        }
        for (std::uint32_t k = 0; k < look.line_count; ++k) {
            const std::uint32_t line_id = layout_.look_lines_[look.first_line + k];
            Line& line = layout_.lines_[line_id];
            if (!line.sprite.tried && reserve(line.sprite, line.bounds))
                pending_lines_.push_back(line_id);
            all_have_images = all_have_images && line.sprite.sheet >= 0;
        }
    }
    render_pending();
    if (!all_have_images)
        return false;

    auto add = [&](const Sprite& sprite, const Stamp& stamp) {
        const QRect& r = sprite.source;
        out.push_back({(stamp.x - cover.left() + sprite.offset.x()) * ratio,
                       (stamp.y - cover.top() + sprite.offset.y()) * ratio, sprite.mask,
                       sprite.sheet, static_cast<std::int16_t>(r.left()),
                       static_cast<std::int16_t>(r.top()), static_cast<std::int16_t>(r.width()),
                       static_cast<std::int16_t>(r.height())});
    };
    for (const Stamp& stamp : stamps_to_draw_) {
        const Look& look = layout_.looks_[stamp.look];
        if (look.arrow >= 0) {
            add(look_sprites_[static_cast<std::size_t>(look.sprite)], stamp);
            continue;
        }
        for (std::uint32_t k = 0; k < look.line_count; ++k) {
            const Sprite& sprite = layout_.lines_[layout_.look_lines_[look.first_line + k]].sprite;
            // A figure without arrows is blended as coverage: every line must be black ink.
            if (black && !sprite.black)
                return false;
            add(sprite, stamp);
        }
    }
    return true;
}

bool PointLabelLayer::draw_on_screen(QCPPainter& painter, const QRectF& view, QPointF shift,
                                     bool at_once) {
    // Stamped here, a label costs its visible pixels and no call into the paint engine: a
    // table whose node changes from row to row has a pair of images of its own at nearly
    // every point, and a call per image cost more than all its pixels. The blend is the
    // raster engine's own (source over, premultiplied), and the image is drawn over what
    // lies below in one go: as the labels were composited among themselves first, a pixel
    // may differ by 1 in a channel from stamping each label on the figure itself. A file
    // is drawn the same way, at once, so that a PNG saved holds the window's pixels.
    const int ratio = qRound(sprite_ratio_);
    // The image covers the figure in the painter's device pixels, where the labels are
    // stamped (the painter's half-pixel offset is folded into their places).
    const QRect cover = parentPlot()->viewport();
    const QRect axes = view.translated(shift).toAlignedRect();
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    // The places stand while the view does: the turns that go on preparing a million labels
    // do not work them out again.
    const QCPRange x_range = axes_->axis(QCPAxis::atBottom)->range();
    const QCPRange y_range = axes_->axis(QCPAxis::atLeft)->range();
    const Placement placement{x_range.lower, x_range.upper, y_range.lower,         y_range.upper,
                              view,          shift,         layout_.labels_.size()};
    if (!(placed_for_ && *placed_for_ == placement)) {
        placed_at_.resize(layout_.labels_.size());
        const Sides sides(view);
        const bool empty = sides.empty();
        for (std::size_t i = 0; i < layout_.labels_.size(); ++i) {
            const double x = x_axis(layout_.labels_[i].x), y = y_axis(layout_.labels_[i].y);
            placed_at_[i] = !empty && sides.holds(x, y)
                                ? QPoint(qRound(x + shift.x()), qRound(y + shift.y()))
                                : no_stamp;
        }
        placed_for_ = placement;
    }

    Screen& screen = screen_;
    // A figure without arrows is black ink only: the image holds its coverage, blended as
    // the raster engine blends the alpha of black, and drawn as black of that alpha.
    const bool black = layout_.arrow_labels_ == 0;
    const QImage::Format format =
        black ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied;
    const bool fits = screen.valid && screen.image.format() == format && screen.cover == cover &&
                      screen.ratio == sprite_ratio_;
    auto show = [&](const QImage& image) {
        painter.save();
        painter.resetTransform();
        painter.drawImage(QPointF(cover.topLeft()), image);
        painter.restore();
    };
    // While a worker blends, the window shows the image it has, where that still shows
    // nearly what the new one will (a view re-homed by a fraction of a pixel to take in a
    // new point); a view panned or zoomed shows no labels until their image is ready. The
    // layer draws again when it is.
    auto show_meanwhile = [&] {
        if (fits && few_moved(screen.at, placed_at_))
            show(screen.image);
        return true;
    };
    // A file is drawn whole, whatever a worker does for the window.
    if (composing_ && !at_once)
        return show_meanwhile();

    // A view moved by less than a pixel (a re-homed view taking in a new point) leaves most
    // labels on their pixels; when all drawn keep theirs, only the new ones are stamped.
    const bool keep = fits && screen.view == axes && screen.at.size() <= layout_.labels_.size() &&
                      std::equal(screen.at.begin(), screen.at.end(), placed_at_.begin());
    const std::size_t from = keep ? screen.at.size() : 0;
    const QSize size = cover.size() * ratio;

    // Many labels: their images are sought (and made where missing) here, a batch at a time
    // for a few tens of milliseconds per drawing, and blended on a worker once all are.
    // Drawn at once, the labels are all blended here: a turn of preparing the window's
    // labels is left for the window's next drawing.
    std::shared_ptr<Composition>& job = preparing_;
    const bool go_on = !at_once && job && job->generation == screen_generation_ &&
                       job->screen.cover == cover && job->screen.view == axes &&
                       job->screen.ratio == sprite_ratio_ && job->format == format &&
                       placed_at_.size() >= job->labels &&
                       std::equal(job->screen.at.begin(), job->screen.at.end(), placed_at_.begin());
    if (!go_on && !at_once) {
        job.reset();
        if (layout_.labels_.size() - from > compose_on_worker_from) {
            job = std::make_shared<Composition>();
            // Kept, the image (shared until the worker draws on it) and its grid go on;
            // else the worker starts on a blank image, and the grid is a whole grid however
            // few labels there are now, as it takes the stamps of later appends too.
            job->blank = !keep;
            if (keep) {
                job->screen.image = screen.image;
                job->screen.grid = screen.grid;
            } else {
                // The grid the screen had before last is cleared of what it holds
                // rather than made anew: a table of one node claims few of its pixels.
                job->screen.grid = std::move(spare_grid_);
                job->screen.grid.reset(axes, std::numeric_limits<std::size_t>::max());
            }
            job->size = size;
            job->format = format;
            job->black = black;
            job->labels = layout_.labels_.size();
            job->prepared = from;
            job->generation = screen_generation_;
            job->screen.at = placed_at_;
            job->screen.cover = cover;
            job->screen.view = axes;
            job->screen.ratio = sprite_ratio_;
        }
    }
    if (job && !at_once) {
        // The budget counts from the start of the whole drawing: the first drawing of a
        // window of a million points spends it on the curves and the legend, and leaves the
        // labels to the next turns.
        while (job->prepared < job->labels && drawing_.elapsed() < preparing_budget_ms) {
            const std::size_t to = std::min(job->labels, job->prepared + prepare_batch);
            if (!blits_for(job->prepared, to, job->screen.grid, cover, ratio, black, job->blits)) {
                job.reset();
                return false;
            }
            job->prepared = to;
        }
        if (job->prepared < job->labels) {
            rest_timer_->start();
            return show_meanwhile();
        }
        job->masks = masks_;
        job->sheets = sheets_;
        // Labels that pile up on a few pixels (a table of one node) leave few images to
        // blend: that is done at once, here.
        if (job->blits.size() <= blend_here_up_to) {
            // Blended here, the screen's image is let go now and drawn on again.
            if (job->blank)
                job->screen.image = std::move(screen.image);
            compose(*job, ratio);
            spare_grid_ = std::move(screen.grid);
            screen = std::move(job->screen);
            screen.valid = true;
            job.reset();
            show(screen.image);
            return true;
        }
        composing_ = std::move(job);
        start_on_worker(*composition_watcher_, [job = composing_, ratio] { compose(*job, ratio); });
        return show_meanwhile();
    }

    if (keep) {
        screen.valid = false;
    } else {
        screen.grid.reset(axes, std::numeric_limits<std::size_t>::max());
        screen.valid = false;
        if (screen.image.size() != size || screen.image.format() != format)
            screen.image = QImage(size, format);
        screen.image.setDevicePixelRatio(ratio);
        screen.image.fill(0);
    }
    // A batch at a time: a file of a million labels drawn this way would otherwise hold the
    // images of all at once.
    for (std::size_t first = from; first < layout_.labels_.size(); first += prepare_batch) {
        blits_.clear();
        if (!blits_for(first, std::min(layout_.labels_.size(), first + prepare_batch), screen.grid,
                       cover, ratio, black, blits_))
            return false;
        blend(screen.image, blits_.data(), blits_.data() + blits_.size(), masks_->data(), sheets_,
              black);
    }
    screen.at.swap(placed_at_);
    placed_for_.reset();
    screen.cover = cover;
    screen.view = axes;
    screen.ratio = sprite_ratio_;
    screen.valid = true;
    show(screen.image);
    return true;
}

void PointLabelLayer::invalidate_screen() {
    screen_.valid = false;
    ++screen_generation_;
}

void PointLabelLayer::composed() {
    const std::shared_ptr<Composition> done = std::move(composing_);
    composing_.reset();
    // Labels changed or let go while it blended leave its image unused.
    if (done && done->generation == screen_generation_) {
        spare_grid_ = std::move(screen_.grid);
        screen_ = std::move(done->screen);
        screen_.valid = true;
    }
    if (QCPLayer* own = layer())
        own->replot();
}

void PointLabelLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, antialiased(), QCP::aeItems);
}

QRect PointLabelLayer::clipRect() const {
    // The whole figure: a label of a point inside the axes may run past their frame.
    return parentPlot()->viewport();
}

void PointLabelLayer::draw(QCPPainter* painter) {
    if (layout_.labels_.empty())
        return;
    // As in scientific plots, a label is drawn whole when its point is inside the axes and
    // not at all otherwise: the text of a point near the frame runs over it rather than
    // being cut, and no text stands for a point out of view.
    const QRectF view = QRectF(axes_->rect());

    if (!can_stamp(*painter)) {
        if (writes_vectors(*painter) && draw_as_image(*painter, view))
            return;
        const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
        const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
        painter->setRenderHint(QPainter::TextAntialiasing);
        for (const Placed& label : layout_.labels_) {
            const QPointF at(x_axis(label.x), y_axis(label.y));
            if (view.contains(at))
                paint_look(*painter, layout_.looks_[label.look], at);
        }
        return;
    }
    draw_stamped(painter, view, drawn_for_ == DrawnFor::file);
}

bool PointLabelLayer::draw_as_image(QCPPainter& painter, const QRectF& view) {
    std::vector<PixelBox> boxes;
    text_boxes(view, boxes);
    const double dpi = figure_style::figure_dpi;
    if (!labels_as_image(boxes.size(), view.width() * view.height() / (dpi * dpi)))
        return false;
    // Never coarser than the figure's own resolution, so the labels look as in its PNG, and
    // never more than four times finer, which no reader can tell from vectors. The image
    // reaches from the painter's origin, where the figure's pixels are counted from, to the
    // figure's far corner: the labels are blended into it as into a PNG of the figure.
    const double ratio = std::clamp(painter.deviceTransform().m11(), 1.0, 4.0);
    const QRect figure = parentPlot()->viewport();
    const QSizeF covered(figure.right() + 1, figure.bottom() + 1);
    QImage image((covered * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QCPPainter on_image(&image);
        on_image.setRenderHint(QPainter::TextAntialiasing);
        draw_stamped(&on_image, view, true);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(QPointF(0, 0), covered), image);
    painter.restore();
    return true;
}

void PointLabelLayer::draw_stamped(QCPPainter* painter, const QRectF& view, bool at_once) {
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    // Stamp in device pixels: the painter's offset is folded into the positions so the
    // images land on whole pixels and are copied, not resampled. What is drawn as text
    // stands on the same whole pixels, so it looks the same as its images.
    const QPointF shift(painter->transform().dx(), painter->transform().dy());
    reset_sprites(painter->device()->devicePixelRatioF());
    // Blended into an image of the layer's own, for a window and a file alike; a window
    // keeps it between drawings.
    if (sprite_ratio_ == qRound(sprite_ratio_) && sprite_ratio_ >= 1 &&
        draw_on_screen(*painter, view, shift, at_once))
        return;
    // At a fractional pixel ratio, or where the images cannot all be had, each is copied
    // where it lands, and what has none is drawn as text.
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::TextAntialiasing);
    stamps_.reset(view.translated(shift).toAlignedRect(), layout_.labels_.size());

    // First what is drawn where, and the images it needs, made in one go per sheet.
    stamps_to_draw_.clear();
    for (const Placed& label : layout_.labels_) {
        const QPointF at(x_axis(label.x), y_axis(label.y));
        if (!view.contains(at))
            continue;
        const int x = qRound(at.x() + shift.x());
        const int y = qRound(at.y() + shift.y());
        if (!stamps_.claim(x, y, label.look))
            continue;
        stamps_to_draw_.push_back({x, y, label.look});
        Look& look = layout_.looks_[label.look];
        if (look.whole) {
            if (Sprite& sprite = sprite_of(look);
                !sprite.tried && reserve(sprite, layout_.bounds(look)))
                pending_looks_.push_back(label.look);
            continue;
        }
        for (std::uint32_t i = 0; i < look.line_count; ++i) {
            const std::uint32_t id = layout_.look_lines_[look.first_line + i];
            Line& line = layout_.lines_[id];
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
        const Look& look = layout_.looks_[stamp.look];
        const QPointF at(stamp.x, stamp.y);
        if (look.whole) {
            if (look.sprite >= 0 && look_sprites_[static_cast<std::size_t>(look.sprite)].sheet >= 0)
                copy(look_sprites_[static_cast<std::size_t>(look.sprite)], stamp.x, stamp.y);
            else
                paint_look(*painter, look, at);
            continue;
        }
        if (look.arrow >= 0)
            paint_arrow(*painter, look, at);
        for (std::uint32_t i = 0; i < look.line_count; ++i) {
            const Line& line = layout_.lines_[layout_.look_lines_[look.first_line + i]];
            // A line that once recurred may no longer (a label let go): drawn as text, as in
            // a figure drawn anew.
            if (line.uses >= 2 && line.sprite.sheet >= 0) {
                copy(line.sprite, stamp.x, stamp.y);
            } else {
                painter->setPen(Qt::black);
                painter->setFont(layout_.fonts_[line.font].font);
                painter->drawText(at + line.origin, layout_.texts_[line.text].text);
            }
        }
    }
    painter->restore();
}

void PointLabelLayer::text_boxes(const QRectF& area, std::vector<PixelBox>& out,
                                 const LegendReach* legend) const {
    const AxisMap x_axis(*axes_->axis(QCPAxis::atBottom));
    const AxisMap y_axis(*axes_->axis(QCPAxis::atLeft));
    const Sides sides(area);
    if (sides.empty())
        return;
    out.reserve(out.size() + layout_.labels_.size());
    for (const Placed& label : layout_.labels_) {
        const double x = x_axis(label.x), y = y_axis(label.y);
        if (!sides.holds(x, y))
            continue;
        const QRectF& text = layout_.looks_[label.look].text_box;
        const double left = x + text.x(), top = y + text.y();
        const double right = left + text.width(), bottom = top + text.height();
        // QRectF::intersects.
        const double box_left = std::min(left, right), box_right = std::max(left, right);
        const double box_top = std::min(top, bottom), box_bottom = std::max(top, bottom);
        if (box_left == box_right || box_top == box_bottom || sides.left >= box_right ||
            box_left >= sides.right || sides.top >= box_bottom || box_top >= sides.bottom)
            continue;
        const PixelBox box{left, top, right, bottom};
        if (legend && !legend->reaches(box))
            continue;
        out.push_back(box);
    }
}

QStringList PointLabelLayer::texts() const {
    QStringList result;
    result.reserve(static_cast<qsizetype>(layout_.labels_.size()));
    for (const Placed& label : layout_.labels_) {
        const Look& look = layout_.looks_[label.look];
        QString text;
        for (std::uint32_t i = 0; i < look.line_count; ++i) {
            if (i > 0)
                text += QChar('\n');
            text +=
                layout_.texts_[layout_.lines_[layout_.look_lines_[look.first_line + i]].text].text;
        }
        result.push_back(text);
    }
    return result;
}

} // namespace convdiag
