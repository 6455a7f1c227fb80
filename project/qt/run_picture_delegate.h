#pragma once

#include "project/core/analysis_summary.h"

#include <QStyledItemDelegate>

class QPainter;

namespace convdiag {

/// The size of a run picture in a table cell, in pixels.
inline constexpr int run_picture_width = 160;
inline constexpr int run_picture_height = 36;

/// Draws a run picture into `rect`: each part a line of its colour and style through its
/// points, the step range across and the value range up, with a pixel of room around.
void paint_run_picture(QPainter& painter, const QRectF& rect, const RunPicture& picture);

/// Paints the overview's picture column with paint_run_picture: no widget per row.
class RunPictureDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace convdiag
