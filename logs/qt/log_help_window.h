#pragma once

class QWidget;

namespace convdiag {

class MainWindow;

/// Opens a new, non-modal "LOG file explanation" window (one more per call) and makes it
/// the one the mouse wheel scrolls, over the main window and over every explanation
/// window. The window deletes itself when closed and goes with the main window. Returns
/// the window it opened.
QWidget* plot_LOG_help(MainWindow& window);

} // namespace convdiag
