#pragma once

#include <QStringList>

class QWidget;

namespace convdiag {

/// Measures every visible label, button, entry and drop-down inside `top` (itself
/// included) and returns one line for each whose text does not fit the rectangle its
/// widget draws it in, at its own font: "<class> '<text>': <w>x<h> of text in <w>x<h>".
/// Empty when nothing is clipped or elided. Word-wrapped labels are measured wrapped;
/// entries and drop-downs by the text they show.
QStringList clipped_texts(const QWidget& top);

/// The screen scale the suite was started with (QT_SCALE_FACTOR, 1 when unset), and
/// whether `widget`'s device pixel ratio is that scale, so a scaled run cannot pass at 1.
double requested_scale();
bool runs_at_requested_scale(const QWidget& widget);

} // namespace convdiag
