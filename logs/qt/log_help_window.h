#pragma once

class QWidget;

namespace convdiag {

/// Opens a new, non-modal "LOG file explanation" window (one more per call) and makes it
/// the one the mouse wheel scrolls, over the main window and over every explanation
/// window. The window deletes itself when closed and goes with the main window. Returns
/// the window it opened. `owner` is the main window: the explanation window goes with it.
QWidget* plot_LOG_help(QWidget& owner);

} // namespace convdiag
