#pragma once

#include "graphs/core/figure_format.h"
#include "graphs/qt/figure/figure_style.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>

class QCPPainter;

namespace convdiag {

class FigurePlot;

/// Returns the file of `plot` as it shows now (its view, grid and labels), drawn in memory
/// at its figure size whatever size a window gives it (a window's plot through a plot for
/// files of its own, FigurePlot::for_file), so that a figure window and the command line
/// write the same file for the same figure: a PNG of `dpi`
/// pixels per inch (1000 by 600 at the figure's 100), an SVG or a one-page PDF of 10 by 6
/// inches. A vector file holds what its page shows: curves thinned to what each device
/// column shows, and labels too dense for text as one image (graphs/core/vector_thinning.h).
/// Throws Error when the drawing fails, and for FigureFormat::csv, which is no drawing
/// (figure_csv writes its points).
[[nodiscard]] QByteArray figure_file(FigurePlot& plot, FigureFormat format,
                                     double dpi = figure_style::figure_dpi);

/// Writes figure_file's bytes to `path`, complete or not at all (write_bytes_atomically).
/// Throws WriteError naming `path` and the reason.
void write_figure(FigurePlot& plot, const QString& path, FigureFormat format,
                  double dpi = figure_style::figure_dpi);

/// Paints `plot`, laid out at its figure size, into `target` of a painter on a vector
/// device of the plot's resolution (text then keeps its size relative to the figure),
/// scaled to fill it: the figure on a report's page, thinned as a vector file's figure is.
void paint_figure(FigurePlot& plot, QCPPainter& painter, const QRectF& target);

/// Writes `plot` to `path` as PNG, SVG or PDF after its ending, as a figure window's Save
/// does, through write_figure; a name without an ending gets ".png". Returns nothing, or
/// why it failed: "Could not write the file:", the path and the reason on lines of their
/// own.
[[nodiscard]] std::optional<QString> save_figure(FigurePlot& plot, const QString& path);

} // namespace convdiag
