#pragma once

#include <QIcon>

namespace convdiag {

enum class ToolbarIcon { home, back, forward, pan, zoom, save };

/// Returns a plain line icon for a figure window's toolbar, drawn in code so that no image
/// files travel with the program.
QIcon toolbar_icon(ToolbarIcon icon);

} // namespace convdiag
