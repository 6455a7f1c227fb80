#pragma once

#include "graphs/core/figure.h"
#include "graphs/core/legend_placement.h"
#include "graphs/qt/figure/drawn_for.h"
#include "graphs/qt/figure/stamp_grid.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFutureWatcher>
#include <QImage>
#include <QPainterPath>
#include <QStringList>
#include <QTimer>
#include <qcustomplot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convdiag {

/// Point labels laid out for drawing on a device of one resolution: each distinct look
/// measured and placed around its point once. A million labels take a few hundred
/// milliseconds to lay out, so a window opening on a large table has them laid out on the
/// worker thread that reads it (fonts and their metrics may be used off the UI thread),
/// and its labels' layer takes the layout over. A window saving its figure hands a copy of
/// its layout to the plot that draws the file, which draws its own images from it.
class PointLabelLayout {
  public:
    /// No labels yet, for a device of `dpi` logical dots per inch.
    explicit PointLabelLayout(int dpi);
    /// The same layout, able to take in a growing file's labels as this one does, but none
    /// of its images: those belong to the layer that drew them.
    PointLabelLayout(const PointLabelLayout& other);
    PointLabelLayout(PointLabelLayout&&) noexcept;
    PointLabelLayout& operator=(PointLabelLayout&&) noexcept;
    ~PointLabelLayout();

    /// Takes `labels` in place of those held, as a followed file grows: the labels both
    /// share from the first on are kept with their layout and images, and only those from
    /// the first that differs are let go and laid out anew. Returns how many were kept.
    /// `known` of the first are known to be those held: as many are not compared again.
    std::size_t set_labels(const std::vector<PointLabel>& labels, std::size_t known = 0);

    /// Returns the number of labels (every one is drawn when its point is in view).
    std::size_t size() const { return labels_.size(); }

    /// Returns the logical dots per inch it was laid out for.
    int dpi() const { return dpi_; }

  private:
    friend class PointLabelLayer;

    /// Where a pre-rendered image lies: a rectangle of a sheet, and the offset of its top
    /// left corner from the label's point (device pixels).
    struct Sprite {
        int sheet = -1; ///< none yet, or none to be had
        QRect source;
        QPoint offset;
        bool tried = false;
        std::uint32_t mask = 0; ///< its coverage in masks_, when it is black only
        bool black = false;     ///< only black ink: blended as a coverage mask
    };
    /// One font size, measured once.
    struct Font {
        double points = 0;
        QFont font;
        double ascent = 0, descent = 0; ///< of a line as the font lays it out
        QRectF ink;                     ///< the ink of "lp": a line's height in scientific plots
    };
    /// One distinct text of a line (or, for a label of more than two lines, of all lines after
    /// its first), kept once however many labels show it.
    struct Text {
        std::string utf8;
        QString text;
    };
    /// The offset, alignment, font and arrow that labels share, kept once.
    struct Style {
        double font_pt = 0, dx_pt = 0, dy_pt = 0;
        HAlign align = HAlign::left;
        bool arrow = false;
        std::uint32_t font = 0;
    };
    /// One line of text at its place around the point.
    struct Line {
        std::uint32_t text = 0;
        std::uint32_t font = 0;
        QPointF origin;         ///< baseline start, from the point
        QRectF bounds;          ///< what it covers, from the point
        std::uint32_t uses = 0; ///< drawings per drawing of the whole figure
        Sprite sprite;
    };
    /// An arrow from a label's text to its point: only the looks asked for one have it.
    struct Arrow {
        QPainterPath path; ///< the shaft and open head
        QRectF bounds;     ///< everything drawn, text and arrow
    };
    /// One distinct label look, laid out in pixels around its point at (0, 0). A large
    /// table has nearly one per label, so it holds only ids of what looks share.
    struct Look {
        std::uint32_t style = 0;
        std::uint32_t first_line = 0, line_count = 0; ///< in look_lines_
        std::int32_t arrow = -1;                      ///< in arrows_, or none
        std::int32_t sprite = -1;                     ///< in look_sprites_, once drawn whole
        std::uint32_t uses = 0;                       ///< labels that look so
        bool whole = false; ///< drawn from one image of its own (uses >= whole_label_uses)
        QRectF text_box;
    };
    struct Placed {
        double x, y;
        std::uint32_t look;
    };

    struct Indexes; ///< what is known by its key while the labels are taken in

    std::uint32_t look_for(const PointLabel& label);
    std::uint32_t style_for(const PointLabel& label);
    std::uint32_t text_for(std::string_view text);
    double width_of(std::uint32_t text, std::uint32_t font);
    std::uint32_t line_for(std::uint32_t text, std::uint32_t font, QPointF origin, double width);
    bool same(const Placed& placed, const PointLabel& label) const;
    const QRectF& bounds(const Look& look) const;
    /// Counts `delta` more labels of `look`: whether it is drawn whole, and the uses of its
    /// lines when it is not, follow.
    void count_uses(std::uint32_t look, int delta);

    int dpi_;
    double px_per_pt_;
    std::vector<Font> fonts_;
    std::vector<Style> styles_;
    std::vector<Text> texts_;
    std::vector<Line> lines_;
    std::vector<Arrow> arrows_;
    std::vector<std::uint32_t> look_lines_;
    std::vector<Look> looks_;
    std::vector<Placed> labels_;
    std::unique_ptr<Indexes> known_; ///< kept for the labels a growing file adds
    std::size_t arrow_labels_ = 0;   ///< labels whose look has an arrow (not black only)
};

/// Every point label of one figure, drawn by one layerable. A label's offset is in points,
/// so a label and its arrow form the same pixel pattern wherever its point lies: each
/// distinct label is laid out once, and only the labels whose point lies inside the axes
/// are drawn, whole.
///
/// On raster targets, each label's images (the label whole where it has an arrow, else each
/// of its lines) are rendered once onto shared sheets, so that a table whose node changes
/// from row to row (a pair of its own for nearly every label) costs one image per distinct
/// line, not per pair, and blended into an image of the layer's own, which is drawn in one
/// go: the window and its files alike, so that a PNG holds the labels' pixels the window
/// shows. Only at a fractional pixel ratio, or past the sheets' budget, is each image
/// copied where it lands, and a line drawn once drawn as text.
///
/// A window keeps its image: while the labels drawn into it keep their pixels (a view that
/// stays, or one re-homed by less than a pixel at each of them), only the labels a growing
/// file adds are stamped onto it. Where many labels must be blended (a view moved, a large
/// table opened), the blending runs on a worker thread: the window goes on showing the
/// image it has (or none, when most labels moved), and draws the new one when it is ready.
/// A click never waits for a hundred thousand labels. A file's plot blends every label in
/// the drawing itself.
///
/// On a vector painter the labels are text, but where they are too dense to read one by
/// one (labels_as_image): there they are one image of the figure, blended as a PNG's.
class PointLabelLayer : public QCPLayerable {
  public:
    /// Labels of `axes`, drawn on the plot's current layer, for what the plot is drawn for.
    PointLabelLayer(QCPAxisRect* axes, const std::vector<PointLabel>& labels, DrawnFor drawn_for);
    /// The same, laid out already (for the plot's resolution).
    PointLabelLayer(QCPAxisRect* axes, PointLabelLayout&& laid_out, DrawnFor drawn_for);
    ~PointLabelLayer() override;

    /// Takes `labels` in place of those held, as a followed file grows: the labels both
    /// share from the first on are kept with their layout and images, and only those from
    /// the first that differs are let go and laid out anew. Returns how many were kept.
    /// `known` of the first are known to be those held: as many are not compared again.
    std::size_t set_labels(const std::vector<PointLabel>& labels, std::size_t known = 0);

    /// Returns the number of labels (every one is drawn when its point is in view).
    std::size_t size() const { return layout_.size(); }

    /// Returns the labels as laid out, without the images drawn of them.
    const PointLabelLayout& layout() const { return layout_; }

    /// Appends the boxes of the texts (not the arrows) of the labels whose point lies in
    /// `area`, in widget pixels for the current view; with `legend`, only those that hide
    /// the legend at one of its places.
    void text_boxes(const QRectF& area, std::vector<PixelBox>& out,
                    const LegendReach* legend = nullptr) const;

    /// Returns the texts as drawn, in the order given (for inspection).
    QStringList texts() const;

    /// Returns whether the window's labels are being prepared or blended on a worker; the
    /// layer draws again when they are done.
    bool composing() const { return preparing_ != nullptr || composing_ != nullptr; }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

  private:
    using Sprite = PointLabelLayout::Sprite;
    using Look = PointLabelLayout::Look;
    using Line = PointLabelLayout::Line;
    using Placed = PointLabelLayout::Placed;

    /// What the window shows: every label blended into an image of the layer's own, which is
    /// kept while the labels drawn into it keep their pixels, so that the labels a growing
    /// file adds are stamped onto it and the rest are not drawn again.
    struct Screen {
        QImage image;
        QRect cover;            ///< the figure, in the painter's pixels
        QRect view;             ///< the axes, likewise
        qreal ratio = 0;        ///< device pixels per pixel
        std::vector<QPoint> at; ///< where each label drawn was stamped, or no_stamp
        StampGrid grid;         ///< what was stamped last at each pixel of the axes
        bool valid = false;
    };
    struct Stamp {
        int x, y;
        std::uint32_t look;
    };
    /// What the labels' places were worked out for.
    struct Placement {
        double x_lower, x_upper, y_lower, y_upper;
        QRectF view;
        QPointF shift;
        std::size_t labels;
        bool operator==(const Placement&) const = default;
    };

    struct Composition; ///< labels a worker blends into the window's image
    struct Blit;        ///< one image and where it lands on the window's image

    void paint_arrow(QPainter& painter, const Look& look, QPointF at) const;
    void paint_look(QPainter& painter, const Look& look, QPointF at) const;
    Sprite& sprite_of(Look& look);
    void reset_sprites(qreal device_pixel_ratio);
    bool reserve(Sprite& sprite, const QRectF& bounds);
    void render_pending();
    void keep_mask(Sprite& sprite);
    /// Claims in `grid` the labels [from, to) and appends to `out` the images that draw
    /// them, made first where missing; returns false when one cannot be had.
    bool blits_for(std::size_t from, std::size_t to, StampGrid& grid, const QRect& cover, int ratio,
                   bool black, std::vector<Blit>& out);
    /// Blends the images [first, last) onto `image`: as coverage of black from `masks`, or
    /// source over from `sheets`.
    static void blend(QImage& image, const Blit* first, const Blit* last, const std::uint8_t* masks,
                      const std::vector<QImage>& sheets, bool black);
    /// Blends the images of `job` onto its image (a blank one first, where it has none).
    static void compose(Composition& job, int ratio);
    /// Draws on a raster painter that takes images as they are: through the screen's own
    /// image where it can, otherwise image by image. `at_once` (a file) blends every label
    /// now, never on a worker.
    void draw_stamped(QCPPainter* painter, const QRectF& view, bool at_once);
    /// Draws labels too dense to read one by one on a vector painter as one image of the
    /// figure, blended as a PNG's are; returns false when they are few enough for text.
    bool draw_as_image(QCPPainter& painter, const QRectF& view);
    /// Draws on the screen's own image; returns false when it cannot, and nothing is drawn.
    /// `at_once`, every label is blended now; else many are left to a worker, the image
    /// drawn before shown meanwhile where it still shows nearly the same.
    bool draw_on_screen(QCPPainter& painter, const QRectF& view, QPointF shift, bool at_once);
    /// Forgets the screen's image, and any a worker is blending now.
    void invalidate_screen();
    /// Takes in what the worker blended, and draws the layer again.
    void composed();

    QCPAxisRect* axes_;
    DrawnFor drawn_for_;
    PointLabelLayout layout_;
    std::vector<Sprite> look_sprites_;

    // The sheets that hold the rendered images, filled shelf by shelf.
    std::vector<QImage> sheets_;
    QPoint shelf_at_;
    int shelf_height_ = 0;
    std::size_t sheet_bytes_ = 0;
    qreal sprite_ratio_ = 0;
    std::vector<std::uint32_t> pending_looks_, pending_lines_; ///< reserved, not yet rendered
    std::vector<Stamp> stamps_to_draw_;                        ///< reused between drawings
    StampGrid stamps_;
    /// Shared with a worker that blends from them: copied before a change while it does.
    std::shared_ptr<std::vector<std::uint8_t>> masks_;
    Screen screen_;
    StampGrid spare_grid_;          ///< the screen's grid before the last, to be cleared and reused
    std::vector<QPoint> placed_at_; ///< reused between drawings
    std::optional<Placement> placed_for_;    ///< while placed_at_ holds the labels' places
    std::vector<Blit> blits_;                ///< reused between drawings
    std::shared_ptr<Composition> preparing_; ///< its images sought, over a few drawings
    std::shared_ptr<Composition> composing_; ///< on a worker now
    QTimer* rest_timer_ = nullptr;           ///< asks for the next turn of preparing
    QElapsedTimer drawing_;                  ///< since the drawing under way began
    QFutureWatcher<void>* composition_watcher_ = nullptr;
    std::uint64_t screen_generation_ = 0; ///< counts what made the screen's image stale
};

} // namespace convdiag
