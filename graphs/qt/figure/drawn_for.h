#pragma once

namespace convdiag {

/// What a figure's plot is drawn for, fixed when it is made. A window's plot keeps images of
/// its layers between drawings and may leave large ones to a worker, showing the rest
/// meanwhile; a file's plot draws every layer whole, at once, each time it is drawn, and a
/// window saving its figure draws a plot of this kind of its own, so that nothing of the
/// window's plot changes for it.
enum class DrawnFor { window, file };

} // namespace convdiag
